// The top bar's wiring: undo, redo, save, open, new, the settings toggle,
// and the move and adjust buttons.

#include "scene/Scene.h"
#include "stage/SceneController.h"
#include "stage/UITopBarMenu.h"

namespace Orvane::Toppleyard {

namespace {
template <typename T>
T* Control(ty::Object* under, const char* name) {
    ty::Object* o = under ? under->FindDescendant(name) : nullptr;
    return o ? o->GetComponent<T>() : nullptr;
}
}  // namespace

void BuildTopBar(ty::World&, SceneContent& content) {
    ty::Object* bar = content.uiRoot ? content.uiRoot->FindDescendant("topBar") : nullptr;
    if (!bar) return;
    auto* menu = bar->AddComponent<UITopBarMenu>();
    menu->undoBtn = Control<ty::ui::Button>(bar, "undoBtn");
    menu->redoBtn = Control<ty::ui::Button>(bar, "redoBtn");
    menu->saveBtn = Control<ty::ui::Button>(bar, "saveBtn");
    menu->loadBtn = Control<ty::ui::Button>(bar, "loadBtn");
    menu->newBtn = Control<ty::ui::Button>(bar, "newBtn");
    menu->settingsBtn = Control<ty::ui::Toggle>(bar, "settingsBtn");
    menu->settingsMenu = Control<ty::ui::Panel>(content.uiRoot, "settingsMenu");
    // The settings menu closes with the top bar, so it never covers a move, the
    // adjust screen or play mode, and opens again with the next press of its toggle.
    if (auto* panel = bar->GetComponent<ty::ui::Panel>(); panel && menu->settingsBtn) {
        panel->onHide.Subscribe([menu](bool instant) {
            menu->settingsBtn->SetIsOnWithoutNotify(false);
            if (menu->settingsMenu) menu->settingsMenu->Hide(instant);
        });
    }

    if (auto* move = Control<ty::ui::Button>(bar, "moveSceneBtn")) {
        move->onClick.Subscribe([menu]() { menu->HandleMoveScene(); });
    }
    SceneController* hub = content.controller;
    if (auto* adjust = Control<ty::ui::Button>(bar, "adjustSceneBtn")) {
        adjust->onClick.Subscribe([hub]() { hub->AdjustScene(); });
    }
}

}  // namespace Orvane::Toppleyard
