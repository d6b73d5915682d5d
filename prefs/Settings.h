#pragma once
// The music and sound switches: loaded from the preference store at
// creation, stored on every change and announced.

#include <string>

#include "platform/Component.h"
#include "platform/Event.h"

namespace Orvane::Toppleyard {

class Settings : public ty::Component {
public:
    ty::Event<> OnMusicEnabledChanged;
    ty::Event<> OnSoundEnabledChanged;

    void SetMusicEnabled(bool enabled);
    void SetSoundEnabled(bool enabled);
    bool GetMusicEnabled() const { return musicEnabled; }
    bool GetSoundEnabled() const { return soundEnabled; }

    void Awake() override;

private:
    bool GetBool(const std::string& key) const;
    void SetBool(const std::string& key, bool val);

    std::string musicEnabledKey = "musicEnabled";
    bool musicEnabled = true;
    std::string soundEnabledKey = "soundEnabled";
    bool soundEnabled = true;
};

}  // namespace Orvane::Toppleyard
