// The top bar's wiring: undo, redo, save, open, new, the settings toggle,
// and the move and adjust buttons, on the controls the interface made.

#include "scene/Scene.h"
#include "stage/SceneController.h"
#include "stage/UITopBarMenu.h"

namespace Orvane::Toppleyard {

void BuildTopBar(SceneContent& content, const TopBarControls& controls,
                 ty::ui::Panel& settingsMenu) {
    auto* menu = controls.panel->object().AddComponent<UITopBarMenu>();
    menu->undoBtn = controls.undoBtn;
    menu->redoBtn = controls.redoBtn;
    menu->saveBtn = controls.saveBtn;
    menu->loadBtn = controls.loadBtn;
    menu->newBtn = controls.newBtn;
    menu->settingsBtn = controls.settingsBtn;
    menu->settingsMenu = &settingsMenu;
    // The settings menu closes with the top bar, so it never covers a move, the
    // adjust screen or play mode, and opens again with the next press of its toggle.
    controls.panel->onHide.Subscribe([menu](bool instant) {
        menu->settingsBtn->SetIsOnWithoutNotify(false);
        menu->settingsMenu->Hide(instant);
    });

    controls.moveSceneBtn->onClick.Subscribe([menu]() { menu->HandleMoveScene(); });
    SceneController* hub = content.controller;
    controls.adjustSceneBtn->onClick.Subscribe([hub]() { hub->AdjustScene(); });
}

}  // namespace Orvane::Toppleyard
