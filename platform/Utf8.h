#pragma once
// UTF-8 text one character (code point) at a time. A valid sequence is the
// shortest form of a code point up to U+10FFFF that is not a surrogate.

#include <cstddef>
#include <string>
#include <string_view>

namespace ty::utf8 {

// Decodes the character that starts at `pos` into `c` and moves `pos` past
// it. An invalid or cut-off sequence moves `pos` one byte on and returns
// false. `pos` must be inside the text.
bool Next(std::string_view text, std::size_t& pos, char32_t& c);
// Appends the encoding of `c`; false (and nothing appended) when `c` is not
// a character.
bool Append(std::string& text, char32_t c);
// True when the whole text is valid UTF-8.
bool IsValid(std::string_view text);
// The number of characters of a valid text (an invalid byte counts as one).
std::size_t Count(std::string_view text);
// Removes the last character with all its bytes (a stray byte alone);
// false when the text is empty.
bool PopBack(std::string& text);

}  // namespace ty::utf8
