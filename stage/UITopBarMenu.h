#pragma once
// The top bar: every button forwards to one operation of the board or the
// hub; the settings toggle opens and closes the settings menu.

#include "platform/Component.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class SceneController;

class UITopBarMenu : public ty::Component {
public:
    ty::ui::Button* undoBtn = nullptr;      // set in the scene
    ty::ui::Button* redoBtn = nullptr;      // set in the scene
    ty::ui::Button* saveBtn = nullptr;      // set in the scene
    ty::ui::Button* loadBtn = nullptr;      // set in the scene
    ty::ui::Button* newBtn = nullptr;       // set in the scene
    ty::ui::Toggle* settingsBtn = nullptr;  // set in the scene
    ty::ui::Panel* settingsMenu = nullptr;  // set in the scene

    // A scene move with a cancel button; bound by the scene, not by this component.
    void HandleMoveScene();

    void Awake() override;
    // Connects the buttons and closes the settings menu at once.
    void Start() override;
    void OnDestroy() override;

private:
    void HandleUndo();
    void HandleRedo();
    void HandleSave();
    void HandleLoad();
    void HandleNew();
    void HandleSettingsToggleOn();
    void HandleSettingsToggleOff();

    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
