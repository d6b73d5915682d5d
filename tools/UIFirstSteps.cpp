#include "tools/UIFirstSteps.h"

#include "board/DominoPlacer.h"
#include "platform/Assert.h"
#include "platform/Preferences.h"
#include "platform/ui/Ui.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard {

void UIFirstSteps::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before UIFirstSteps wakes");
}

void UIFirstSteps::Start() {
    if (addPanel) addPanel->Hide(true);
    if (aimPanel) aimPanel->Hide(true);
}

bool UIFirstSteps::Done(const char* key) const {
    const ty::Preferences* prefs = world().preferences;
    return prefs && prefs->GetInt(key) == 1;
}

void UIFirstSteps::MarkDone(const char* key) {
    if (ty::Preferences* prefs = world().preferences) prefs->SetInt(key, 1);
}

void UIFirstSteps::Show(ty::ui::Panel* panel, bool on) {
    if (!panel || panel->shown() == on) return;
    if (on) {
        panel->Show(false);
    } else {
        panel->Hide(false);
    }
}

void UIFirstSteps::Update() {
    const UIController* ui = controller->uiController;
    const bool building = controller->boardInRoom && ui && ui->topBar && ui->topBar->shown();
    const bool menuOpen = ui && ui->segments && ui->segments->shown();
    const bool toolOpen = controller->tool && controller->tool->currentMode != ToolMode::NONE;

    if (!Done(kAddDoneKey)) {
        if (building && menuOpen) MarkDone(kAddDoneKey);
        Show(addPanel, building && !menuOpen && !Done(kAddDoneKey));
    } else {
        Show(addPanel, false);
    }

    if (!Done(kAimDoneKey)) {
        const int count = controller->placer ? controller->placer->GetDominoCount() : 0;
        if (building && toolOpen) {
            if (dominoesWhenAiming_ < 0) dominoesWhenAiming_ = count;
            if (count > dominoesWhenAiming_) MarkDone(kAimDoneKey);
        } else {
            dominoesWhenAiming_ = -1;
        }
        Show(aimPanel, building && toolOpen && !Done(kAimDoneKey));
    } else {
        Show(aimPanel, false);
    }
}

}  // namespace Orvane::Toppleyard
