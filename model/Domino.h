#pragma once
// The domino record and the enumerations shared by the whole game.

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/Types.h"

namespace Orvane::Toppleyard {

// How a domino is coloured when it is spawned. The values are part of the layout text.
enum class ColorMode : int32_t {
    FLOW = 0,    // the palette's next rainbow colour
    RANDOM = 1,  // a random palette colour
    SOLID = 2,   // the palette colour at the record's index
};

// The building tool that is open. NONE: no tool.
enum class ToolMode : int32_t {
    NONE = 0,
    STRAIGHT = 1,
    CURVERIGHTSMALL = 2,
    CURVELEFTSMALL = 3,
    CURVERIGHTMEDIUM = 4,
    CURVELEFTMEDIUM = 5,
    CURVERIGHTLARGE = 6,
    CURVELEFTLARGE = 7,
    LINESMOOTH = 8,
    CURVECUSTOM = 9,
    DIAMOND = 10,
    ERASE = 11,  // the eraser: dominoes tapped or dragged across are removed
    FROM = 12,   // build from here: the next run continues from a tapped domino
};

// The enumeration value's name ("FLOW", "STRAIGHT", ...); empty for a value outside the
// enumeration.
std::string_view ColorModeName(ColorMode mode);
std::string_view ToolModeName(ToolMode mode);

// The value with exactly this name (case-sensitive); nullopt for any other text.
std::optional<ColorMode> ParseColorMode(std::string_view name);
std::optional<ToolMode> ParseToolMode(std::string_view name);

// One domino of a track: where it stands, how it is turned and how it is coloured.
// Position and rotation are in board space inside a layout, and relative to the start of
// the run (origin at the last domino, +z ahead, +y up) in a run that is not yet added.
struct Domino {
    int32_t cI = 0;  // palette index, used when cM is SOLID
    ColorMode cM = ColorMode::SOLID;
    Vec3 p;                 // where the domino object's origin stands, metres
    Quat r;                 // rotation; +z is the domino's forward axis
    bool isPlaced = false;  // true while a domino object shows this record

    bool operator==(const Domino&) const = default;
};

}  // namespace Orvane::Toppleyard
