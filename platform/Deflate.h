#pragma once
// DEFLATE (RFC 1951), written and read here: the web build has no zlib, and a track's link
// and the printed plan's pages both want their text small. DeflateRaw writes what a
// browser's CompressionStream('deflate-raw') writes in kind (any inflater reads it), and
// InflateRaw reads every valid stream, whoever wrote it; ZlibCompress wraps a stream the way
// PDF's FlateDecode filter expects it (RFC 1950).
//
// InflateRaw reads outside input (a link someone sent): it never reads past the stream,
// never writes more than `maxBytes`, and says what is wrong with a stream it refuses.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace ty {

// `data` as one raw DEFLATE stream: LZ77 over the last 32 KiB with lazy matching, each
// block of up to kDeflateBlockSymbols symbols written with whichever of its own Huffman
// codes, the fixed codes or no compression (stored) is shortest. The same input always
// gives the same bytes.
std::string DeflateRaw(std::string_view data);

inline constexpr std::size_t kDeflateBlockSymbols = 1 << 16;

// The bytes `stream` inflates to: one raw DEFLATE stream, which must end with its last
// block. Bytes after that block are refused, and so is a stream that would inflate to more
// than `maxBytes`.
Result<std::string> InflateRaw(std::string_view stream, std::size_t maxBytes);

// Adler-32 of `data` (RFC 1950), the check a zlib stream ends with.
std::uint32_t Adler32(std::string_view data);

// `data` as a zlib stream (RFC 1950): a two-byte header, DeflateRaw's stream, Adler-32.
std::string ZlibCompress(std::string_view data);

}  // namespace ty
