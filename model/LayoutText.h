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
// "300 MiB, and a track holds at most 256 MiB, about 2.5 million dominoes". A size that is not
// a whole number of MiB shows one decimal, rounded up, so that anything over the limit reads
// as over it: 256 MiB and a byte is "256.1 MiB".
std::string LayoutSizeAgainstLimit(std::uintmax_t bytes);
// The refusal of a track of `bytes` over the limit, in the one wording the game gives wherever
// a track file is read: "is too large to be a track (LayoutSizeAgainstLimit)", after its name.
std::string TrackTooLarge(std::uintmax_t bytes);
// The text of a track file, read for a command: a failure names the file, as "PATH
// TrackTooLarge; split it into smaller tracks" or "PATH: why" (missing, not a regular file, ...).
ty::Result<std::string> ReadTrackFile(const std::string& path);

// Every coordinate of a position read from text lies within this many metres of the board's
// origin. Five kilometres hold a straight run of a quarter of a million dominoes (a
// 100,000-domino run is 1.9 km long), keep a domino's place exact to half a millimetre in a
// 32-bit float, and keep the physics engine's sums of box sizes far from overflowing.
inline constexpr float kMaxBoardExtentMetres = 5000.0f;

// A rotation read from text whose length differs from 1 by more than this is scaled to unit
// length. The rotations the game writes are unit within float rounding and stay as they
// are, bit for bit.
inline constexpr double kUnitRotationTolerance = 1e-3;

// The layout's text. Integers are decimal; floats are the shortest decimal that reads back
// as the same 32-bit value. A colour mode is written as its integer value. A layout the
// reader would refuse is not written, and the error names the record, the field and why:
// a non-finite float (JSON has no NaN or infinity; no operation of the game should produce
// one), a position beyond kMaxBoardExtentMetres or a zero rotation.
ty::Result<std::string> WriteLayoutText(const DominoLayout& layout);

// Why a text is not a layout.
struct LayoutError {
    std::string message;  // what was wrong and where, for the user
    size_t offset = 0;    // byte offset into the text where the fault was found
};

// Reads layout text. Accepts exactly the written form, and also whitespace between
// tokens and the keys of an object in any order. A byte-order mark is the file's, not the
// layout's: the file reader drops it (ty::ReadTextFile), and here it is refused like any
// other stray byte. Rejects anything else: malformed JSON, trailing text, a wrong value
// type, a missing, repeated or unknown key, an integer outside 32 bits, a colour mode
// other than 0, 1, 2, a number that is not a finite 32-bit float (NaN and Infinity
// included), a coordinate farther than kMaxBoardExtentMetres from the board's origin and a
// zero rotation. Other rotations come back at unit length (see kUnitRotationTolerance).
// Never recurses on the input and never throws; a failure holds no layout at all.
ty::Result<DominoLayout, LayoutError> ReadLayoutText(std::string_view text);

}  // namespace Orvane::Toppleyard
