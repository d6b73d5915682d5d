#pragma once
// Text that travels in a web address: base64url (RFC 4648, section 5) without padding, and
// percent-encoding as the browser's encodeURIComponent writes it. The decoders read
// outside input and refuse what is not theirs instead of guessing.

#include <string>
#include <string_view>

#include "platform/Result.h"

namespace ty {

// The bytes as base64url: A-Z a-z 0-9 '-' '_', no '=' padding.
std::string Base64UrlEncode(std::string_view bytes);
// Reads base64url with or without '=' padding; refuses any other character, a length that
// no encoding has, and bits left over that an encoder would have written as zero.
Result<std::string> Base64UrlDecode(std::string_view text);

// Every byte but A-Z a-z 0-9 - _ . ! ~ * ' ( ) as %XX (upper-case hex), as
// encodeURIComponent does with UTF-8 text.
std::string PercentEncode(std::string_view text);
// %XX sequences back to their bytes; a '%' not followed by two hex digits is refused.
// Everything else (a '+' too) stands for itself.
Result<std::string> PercentDecode(std::string_view text);

}  // namespace ty
