#pragma once
// The game's icons: the pictures on its buttons and images. The UI model carries only an
// id (ty::ui::Icon); the names are the game's, and the front end draws each of them.

#include <cstdint>

#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

// Numbered from 1: 0 is ty::ui::Icon::None, no picture.
enum class GameIcon : std::uint16_t {
    Straight = 1,
    CurveLeftSmall,
    CurveRightSmall,
    CurveLeftMedium,
    CurveRightMedium,
    CurveLeftLarge,
    CurveRightLarge,
    CurveCustom,
    Line,
    Diamond,
    Erase,
    From,
    Undo,
    Redo,
    Save,
    Open,
    New,
    Move,
    Adjust,
    Settings,
    Play,
    Pause,
    Stop,
    Back,
    Rewind,
    Add,
    Flow,
    Random,
    Done,
    Confirm,
    Cancel,
    Place,
};

inline constexpr GameIcon kFirstGameIcon = GameIcon::Straight;
inline constexpr GameIcon kLastGameIcon = GameIcon::Place;

constexpr ty::ui::Icon ToIcon(GameIcon icon) {
    return static_cast<ty::ui::Icon>(static_cast<std::uint16_t>(icon));
}
// The game's name of an icon id; an id it does not name falls outside
// [kFirstGameIcon, kLastGameIcon].
constexpr GameIcon GameIconOf(ty::ui::Icon icon) {
    return static_cast<GameIcon>(static_cast<std::uint16_t>(icon));
}

}  // namespace Orvane::Toppleyard
