#include "tools/ToolTable.h"

#include "tools/SplineTemplates.h"

namespace Orvane::Toppleyard {

namespace {

using ty::ui::Icon;
using T = SplineTemplates;

// The small tools take the tiny shapes, the medium tools the "Sm" ones.
const ToolEntry kTools[] = {
    {ToolMode::STRAIGHT, "Straight", Icon::Straight, &T::straight1},
    {ToolMode::CURVELEFTSMALL, "Sharp left", Icon::CurveLeftSmall, &T::curveLeftTiny},
    {ToolMode::CURVERIGHTSMALL, "Sharp right", Icon::CurveRightSmall, &T::curveRightTiny},
    {ToolMode::CURVELEFTMEDIUM, "Left turn", Icon::CurveLeftMedium, &T::curveLeftSm},
    {ToolMode::CURVERIGHTMEDIUM, "Right turn", Icon::CurveRightMedium, &T::curveRightSm},
    {ToolMode::CURVELEFTLARGE, "Wide left", Icon::CurveLeftLarge, &T::curveLeft},
    {ToolMode::CURVERIGHTLARGE, "Wide right", Icon::CurveRightLarge, &T::curveRight},
    {ToolMode::LINESMOOTH, "Line", Icon::Line, nullptr, &T::curveEditable, true},
    {ToolMode::CURVECUSTOM, "Curve", Icon::CurveCustom, nullptr, &T::curveEditable},
    {ToolMode::DIAMOND, "Diamond", Icon::Diamond, nullptr, &T::diamond},
    {ToolMode::ERASE, "Erase", Icon::Erase, nullptr, &T::eraser, false, true},
    {ToolMode::FROM, "From here", Icon::From, nullptr, &T::buildFrom, false, true},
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
