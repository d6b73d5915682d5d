#include "tools/ToolTable.h"

#include "stage/GameIcons.h"
#include "tools/SplineTemplates.h"

namespace Orvane::Toppleyard {

namespace {

using T = SplineTemplates;

// The small tools take the tiny shapes, the medium tools the "Sm" ones.
const ToolEntry kTools[] = {
    {ToolMode::STRAIGHT, "Straight", ToIcon(GameIcon::Straight), &T::straight1},
    {ToolMode::CURVELEFTSMALL, "Sharp left", ToIcon(GameIcon::CurveLeftSmall), &T::curveLeftTiny},
    {ToolMode::CURVERIGHTSMALL, "Sharp right", ToIcon(GameIcon::CurveRightSmall),
     &T::curveRightTiny},
    {ToolMode::CURVELEFTMEDIUM, "Left turn", ToIcon(GameIcon::CurveLeftMedium), &T::curveLeftSm},
    {ToolMode::CURVERIGHTMEDIUM, "Right turn", ToIcon(GameIcon::CurveRightMedium),
     &T::curveRightSm},
    {ToolMode::CURVELEFTLARGE, "Wide left", ToIcon(GameIcon::CurveLeftLarge), &T::curveLeft},
    {ToolMode::CURVERIGHTLARGE, "Wide right", ToIcon(GameIcon::CurveRightLarge), &T::curveRight},
    {ToolMode::LINESMOOTH, "Line", ToIcon(GameIcon::Line), nullptr, &T::curveEditable, true},
    {ToolMode::CURVECUSTOM, "Curve", ToIcon(GameIcon::CurveCustom), nullptr, &T::curveEditable},
    {ToolMode::DIAMOND, "Diamond", ToIcon(GameIcon::Diamond), nullptr, &T::diamond},
    {ToolMode::ERASE, "Erase", ToIcon(GameIcon::Erase), nullptr, &T::eraser, false, true},
    {ToolMode::FROM, "From here", ToIcon(GameIcon::From), nullptr, &T::buildFrom, false, true},
};

}  // namespace

std::span<const ToolEntry> Tools() {
    return kTools;
}

const ToolEntry* FindTool(ToolMode mode) {
    for (const ToolEntry& entry : kTools) {
        if (entry.mode == mode) return &entry;
    }
    return nullptr;
}

}  // namespace Orvane::Toppleyard
