#pragma once
// The text form of a layout: the one persistent format of the game (undo and redo
// entries, the autosave file and track files all hold it).
//
//   {"layout":[{"cI":0,"cM":2,"p":{"x":0,"y":0,"z":0},"r":{"x":0,"y":0,"z":0,"w":1},
//   "isPlaced":false},...]}
//
// Compact JSON (no spaces or line breaks), keys in this order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/DominoLayout.h"
#include "platform/Result.h"

namespace Orvane::Toppleyard {

// The largest layout text the game reads or writes as a file: a track, the autosave,
// a track given to `simulate`. A record of a built track takes about 106 bytes, and
// never more than 186 however its floats fall, so 256 MiB holds about 2.5 million
// dominoes and always more than 1.4 million.
inline constexpr std::size_t kMaxLayoutTextBytes = std::size_t{256} << 20;
inline constexpr std::size_t kTypicalRecordBytes = 106;
// A text of `bytes` (a file size, 64 bits on every target) against the limit, as a player reads it:
// "300 MiB, and a track holds at most 256 MiB, about 2.5 million dominoes".
std::string LayoutSizeAgainstLimit(std::uintmax_t bytes);

// The layout's text. Integers are decimal; floats are the shortest decimal that reads back
// as the same 32-bit value. JSON has no NaN or infinity: a non-finite float (which no
// operation of the game produces) is written as 0 so the text always stays readable.
// A colour mode is written as its integer value.
std::string WriteLayoutText(const DominoLayout& layout);

// Why a text is not a layout.
struct LayoutError {
    std::string message;  // what was wrong and where, for the user
    size_t offset = 0;    // byte offset into the text where the fault was found
};

// Reads layout text. Accepts exactly the written form, and also whitespace between
// tokens, a UTF-8 byte-order mark at the start and the keys of an object in any order.
// Rejects anything else: malformed JSON, trailing text, a wrong value type, a missing,
// repeated or unknown key, an integer outside 32 bits, a colour mode other than 0, 1, 2,
// a number that is not a finite 32-bit float (NaN and Infinity included). Never recurses
// on the input and never throws; a failure holds no layout at all.
ty::Result<DominoLayout, LayoutError> ReadLayoutText(std::string_view text);

}  // namespace Orvane::Toppleyard
