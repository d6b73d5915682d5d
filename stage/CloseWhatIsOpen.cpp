#include "stage/CloseWhatIsOpen.h"

#include "ar/UIAdjustScene.h"
#include "ar/UIScenePlacer.h"
#include "platform/World.h"
#include "platform/ui/Ui.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"
#include "stage/UITopBarMenu.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard {

namespace {

// A control that a finger could press now.
bool Pressable(const ty::ui::Element* e) {
    return e && ty::ui::IsInteractable(*e);
}

UITopBarMenu* OpenSettings(ty::World& world) {
    auto* menu = world.FindObjectOfType<UITopBarMenu>();
    return menu && menu->settingsMenu && menu->settingsMenu->shown() ? menu : nullptr;
}

UIAdjustScene* OpenAdjustScreen(ty::World& world) {
    auto* adjust = world.FindObjectOfType<UIAdjustScene>();
    return adjust && Pressable(adjust->done) ? adjust : nullptr;
}

UIScenePlacer* CancellableMove(ty::World& world) {
    auto* placer = world.FindObjectOfType<UIScenePlacer>();
    return placer && Pressable(placer->cancelPlaceSceneBtn) ? placer : nullptr;
}

bool ToolOpen(const SceneController& hub) {
    return hub.tool && hub.tool->currentMode != ToolMode::NONE;
}

bool SegmentMenuOpen(const SceneController& hub) {
    return hub.uiController && hub.uiController->segments && hub.uiController->segments->shown();
}

}  // namespace

std::string_view OpenThingName(OpenThing thing) {
    switch (thing) {
        case OpenThing::Nothing:
            return "nothing";
        case OpenThing::Notification:
            return "notification";
        case OpenThing::Dialog:
            return "dialog";
        case OpenThing::Settings:
            return "settings";
        case OpenThing::AdjustScreen:
            return "adjust";
        case OpenThing::SceneMove:
            return "move";
        case OpenThing::Tool:
            return "tool";
        case OpenThing::SegmentMenu:
            return "segments";
    }
    return "nothing";
}

OpenThing TopmostOpen(SceneController& hub) {
    ty::World& world = hub.world();
    if (ty::ui::Element* modal = ty::ui::TopModal(world)) {
        return dynamic_cast<ty::ui::Notification*>(modal) ? OpenThing::Notification
                                                          : OpenThing::Dialog;
    }
    if (OpenSettings(world)) return OpenThing::Settings;
    if (OpenAdjustScreen(world)) return OpenThing::AdjustScreen;
    if (CancellableMove(world)) return OpenThing::SceneMove;
    if (ToolOpen(hub)) return OpenThing::Tool;
    if (SegmentMenuOpen(hub)) return OpenThing::SegmentMenu;
    return OpenThing::Nothing;
}

OpenThing CloseTopmost(SceneController& hub) {
    ty::World& world = hub.world();
    const OpenThing top = TopmostOpen(hub);
    bool closed = false;
    switch (top) {
        case OpenThing::Nothing:
            break;
        case OpenThing::Notification:
        case OpenThing::Dialog:
            closed = ty::ui::DismissTopModal(world) == ty::ui::PressOutcome::Done;
            break;
        case OpenThing::Settings: {
            UITopBarMenu* menu = OpenSettings(world);
            // The toggle as a click turns it off; where it cannot be pressed (its bar
            // hidden) the menu closes the same way without it.
            if (menu->settingsBtn && menu->settingsBtn->isOn() &&
                ty::ui::SetToggle(*menu->settingsBtn, false) == ty::ui::PressOutcome::Done) {
                closed = true;
                break;
            }
            if (menu->settingsBtn) menu->settingsBtn->SetIsOnWithoutNotify(false);
            menu->settingsMenu->Hide(false);
            closed = true;
            break;
        }
        case OpenThing::AdjustScreen:
            closed = ty::ui::Press(*OpenAdjustScreen(world)->done) == ty::ui::PressOutcome::Done;
            break;
        case OpenThing::SceneMove:
            closed = ty::ui::Press(*CancellableMove(world)->cancelPlaceSceneBtn) ==
                     ty::ui::PressOutcome::Done;
            break;
        case OpenThing::Tool:
            hub.tool->SetMode(ToolMode::NONE);
            closed = true;
            break;
        case OpenThing::SegmentMenu:
            hub.uiController->segments->Hide(false);
            closed = true;
            break;
    }
    return closed ? top : OpenThing::Nothing;
}

}  // namespace Orvane::Toppleyard
