#pragma once
// What every building tool is: a component on the copy of its template that the board
// opens when its mode is picked (tools/ToolTable) and destroys when the mode changes.
// It finds the hub at wake and leaves through Done; what it does in between is its own.
// A tool that builds hands the board the records it shows; a tool that edits calls the
// board's edits. Either way the board records the edit, so undo and redo cover it.

#include "platform/Component.h"

namespace Orvane::Toppleyard {

class SceneController;

class BuildingTool : public ty::Component {
public:
    // Leaves the tool: the mode becomes NONE and the segment menu closes.
    void HandleDone();

    void Awake() override;

protected:
    // The hub, found at wake; a scene without one is a fault.
    SceneController& hub() const { return *controller; }

    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
