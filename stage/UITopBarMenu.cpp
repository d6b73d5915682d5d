/*
 * Connects the bar's widgets to handlers that pass a press on to the controller, its placer or the
 * settings panel. Awake finds the controller, Start subscribes with this component as the owner,
 * and OnDestroy drops the subscriptions by that same owner. The placer is read afresh at each
 * press, so undo, redo, save, load and new do nothing while there is none.
 */
#include "stage/UITopBarMenu.h"

#include "board/DominoPlacer.h"
#include "platform/Assert.h"
#include "platform/World.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

// The handlers use controller without a null check, so it has to be found here, before a press can
// arrive.
void UITopBarMenu::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before UITopBarMenu wakes");
}

void UITopBarMenu::Start() {
    // Takes the handler as a member pointer, so one lambda serves the five plain buttons. A null
    // button is skipped.
    auto bind = [this](ty::ui::Button* b, void (UITopBarMenu::*handler)()) {
        if (b) b->onClick.Subscribe([this, handler]() { (this->*handler)(); }, this);
    };
    bind(undoBtn, &UITopBarMenu::HandleUndo);
    bind(redoBtn, &UITopBarMenu::HandleRedo);
    bind(saveBtn, &UITopBarMenu::HandleSave);
    bind(loadBtn, &UITopBarMenu::HandleLoad);
    bind(newBtn, &UITopBarMenu::HandleNew);
    if (settingsBtn) {
        settingsBtn->onSwitchedOn.Subscribe([this]() { HandleSettingsToggleOn(); }, this);
        settingsBtn->onSwitchedOff.Subscribe([this]() { HandleSettingsToggleOff(); }, this);
    }
    if (settingsMenu) settingsMenu->Hide(true);
}

void UITopBarMenu::OnDestroy() {
    // Keep this list in step with the buttons bound in Start, since their callbacks capture this.
    for (ty::ui::Button* b : {undoBtn, redoBtn, saveBtn, loadBtn, newBtn}) {
        if (b) b->onClick.UnsubscribeOwner(this);
    }
    if (settingsBtn) {
        settingsBtn->onSwitchedOn.UnsubscribeOwner(this);
        settingsBtn->onSwitchedOff.UnsubscribeOwner(this);
    }
}

void UITopBarMenu::HandleUndo() {
    if (controller->placer) controller->placer->Undo();
}
void UITopBarMenu::HandleRedo() {
    if (controller->placer) controller->placer->Redo();
}
void UITopBarMenu::HandleSave() {
    if (controller->placer) controller->placer->SaveTrack();
}
void UITopBarMenu::HandleLoad() {
    if (controller->placer) controller->placer->LoadTrack();
}
void UITopBarMenu::HandleNew() {
    if (controller->placer) controller->placer->NewTrack();
}
void UITopBarMenu::HandleSettingsToggleOn() {
    if (settingsMenu) settingsMenu->Show(false);
}
void UITopBarMenu::HandleSettingsToggleOff() {
    if (settingsMenu) settingsMenu->Hide(false);
}
void UITopBarMenu::HandleMoveScene() {
    controller->MoveScene(true);
}

}  // namespace Orvane::Toppleyard
