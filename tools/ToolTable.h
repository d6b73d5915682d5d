#pragma once
// The building tools, one line each: the mode that selects a tool, its toggle in the
// segment menu and what opens when it is picked. The segment menu shows the tools in
// this order; the board's tool dispatch opens them from here. Adding a tool is its
// component, its template in the scene and one line here.

#include <span>

#include "model/Domino.h"
#include "platform/ui/Ui.h"

namespace ty {
class SplineUser;
struct Prefab;
}  // namespace ty

namespace Orvane::Toppleyard {

class SplineTemplates;

struct ToolEntry {
    ToolMode mode = ToolMode::NONE;
    const char* label = "";  // the caption of its toggle in the segment menu
    ty::ui::Icon icon = ty::ui::Icon::None;
    // What opens at the start of the next run: the preset placer with this shape, or a
    // copy of this whole tool template (both set in the scene on SplineTemplates).
    ty::SplineUser* SplineTemplates::*preset = nullptr;
    const ty::Prefab* SplineTemplates::*tool = nullptr;
    // The editable curve that never asks for its control point (LINESMOOTH).
    bool smooth = false;
    // The tool takes the finger on the room while it is open: a tap on a domino is the
    // tool's, not a knock, and a drag is the tool's, not a look around.
    bool takesTheRoom = false;
};

// Every tool, in the segment menu's order.
std::span<const ToolEntry> Tools();
// The tool of `mode`, or null (NONE and values outside the enumeration).
const ToolEntry* FindTool(ToolMode mode);

}  // namespace Orvane::Toppleyard
