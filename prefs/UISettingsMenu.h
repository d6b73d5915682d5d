#pragma once
// Connects the music and sound toggles of the settings menu to Settings.

#include "platform/Component.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class SceneController;

class UISettingsMenu : public ty::Component {
public:
    ty::ui::Toggle* music = nullptr;  // set in the scene
    ty::ui::Toggle* sound = nullptr;  // set in the scene

    void Awake() override;
    // Shows the stored switches, then answers clicks (setting the state here
    // changes no preference).
    void Start() override;
    void OnDestroy() override;

private:
    void HandleMusicToggleOn();
    void HandleMusicToggleOff();
    void HandleSoundToggleOn();
    void HandleSoundToggleOff();

    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
