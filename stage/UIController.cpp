/*
 * Shows and hides the game's interface panels, singly or in sets, and asks yes/no questions
 * through the scene's UI root. Panel calls go through two helpers that skip a null pointer, so a
 * panel that was not set is passed over. The instant flag is handed on to the panel unchanged.
 */
#include "stage/UIController.h"

#include "platform/World.h"

namespace Orvane::Toppleyard {

namespace {
void ShowPanel(ty::ui::Panel* p, bool instant) {
    if (p) p->Show(instant);
}
void HidePanel(ty::ui::Panel* p, bool instant) {
    if (p) p->Hide(instant);
}
}  // namespace

void UIController::Start() {
    for (ty::ui::Panel* p :
         {topBar, playback, scanning, segments, colors, timescale, addDominoBtn}) {
        HidePanel(p, true);
    }
}

void UIController::HideUI(bool instant) {
    HidePanel(topBar, instant);
    HidePanel(segments, instant);
    HidePanel(addDominoBtn, instant);
}

// Not the exact reverse of HideUI: the segments panel, hidden there, stays hidden until something
// else shows it.
void UIController::ShowUI(bool instant) {
    ShowPanel(topBar, instant);
    ShowPanel(addDominoBtn, instant);
}

void UIController::HidePlaybackUI(bool instant) {
    HidePanel(playback, instant);
}
void UIController::ShowPlaybackUI(bool instant) {
    ShowPanel(playback, instant);
}
void UIController::HidePlayButton(bool instant) {
    HidePanel(playbtn, instant);
}
void UIController::ShowPlayButton(bool instant) {
    ShowPanel(playbtn, instant);
}

void UIController::ShowNotificationYesNo(std::function<void()> OnYes, std::function<void()> OnNo,
                                         std::string msg, std::string title) {
    auto* root = world().FindObjectOfType<ty::ui::UiRoot>();
    // With no UI root in the world nothing is shown, and neither callback is called.
    if (!root) return;
    std::vector<ty::ui::NotificationButton> buttons;
    buttons.push_back({"No", "No", std::move(OnNo)});
    buttons.push_back({"Yes", "Yes", std::move(OnYes), /*primary=*/true});
    root->ShowNotification("UINotification_2Button", std::move(title), std::move(msg),
                           std::move(buttons), -1);
}

}  // namespace Orvane::Toppleyard
