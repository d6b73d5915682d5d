#pragma once
// Which building tool is active, and the announcement of every change of it.

#include "model/Domino.h"
#include "platform/Component.h"
#include "platform/Event.h"

namespace Orvane::Toppleyard {

class SceneController;

class ToolManager : public ty::Component {
public:
    // Raised with (previous, next) on every SetMode, also when the mode does
    // not change, and again unchanged by UpdateMode. Handlers run in the order
    // they subscribed; deliveries may nest.
    using ChangedEventHandler = ty::Event<ToolMode, ToolMode>;

    ToolMode currentMode = ToolMode::NONE;
    ToolMode oldMode = ToolMode::NONE;
    ChangedEventHandler OnChange;

    // Makes newMode the active tool and announces it.
    void SetMode(ToolMode newMode);
    // Announces the current pair again without changing it.
    void UpdateMode();
    // A tool's Done: no tool is active (SetMode(NONE)), and the segment menu the tool was
    // picked from closes, leaving the room in view.
    void Done();

    void Awake() override;
    void Start() override;

private:
    void DoOnChange(ToolMode old, ToolMode current);
    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
