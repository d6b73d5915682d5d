/*
 * Passes toggle clicks to Settings, which stores and announces them; Audio reacts to that event,
 * so the menu never touches the audio manager itself. The link runs one way after Start: a switch
 * changed elsewhere does not move the toggle.
 */
#include "prefs/UISettingsMenu.h"

#include "platform/Assert.h"
#include "platform/World.h"
#include "prefs/Settings.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

void UISettingsMenu::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before UISettingsMenu wakes");
}

void UISettingsMenu::Start() {
    Settings* settings = controller->settings;
    // Without Settings nothing is subscribed, which is why the handlers can use
    // controller->settings unchecked.
    if (!settings) return;
    if (music) {
        // Set before subscribing, so showing the stored state cannot call the handlers and write
        // it back.
        music->SetIsOn(settings->GetMusicEnabled());
        music->onSwitchedOn.Subscribe([this]() { HandleMusicToggleOn(); }, this);
        music->onSwitchedOff.Subscribe([this]() { HandleMusicToggleOff(); }, this);
    }
    if (sound) {
        sound->SetIsOn(settings->GetSoundEnabled());
        sound->onSwitchedOn.Subscribe([this]() { HandleSoundToggleOn(); }, this);
        sound->onSwitchedOff.Subscribe([this]() { HandleSoundToggleOff(); }, this);
    }
}

void UISettingsMenu::OnDestroy() {
    for (ty::ui::Toggle* t : {music, sound}) {
        // Either toggle may be unset in the scene.
        if (!t) continue;
        t->onSwitchedOn.UnsubscribeOwner(this);
        t->onSwitchedOff.UnsubscribeOwner(this);
    }
}

void UISettingsMenu::HandleMusicToggleOn() {
    controller->settings->SetMusicEnabled(true);
}
void UISettingsMenu::HandleMusicToggleOff() {
    controller->settings->SetMusicEnabled(false);
}
void UISettingsMenu::HandleSoundToggleOn() {
    controller->settings->SetSoundEnabled(true);
}
void UISettingsMenu::HandleSoundToggleOff() {
    controller->settings->SetSoundEnabled(false);
}

}  // namespace Orvane::Toppleyard
