#pragma once
// The music and sound switches: loaded from the preference store at
// creation, stored on every change and announced. Also where the player
// hears of a preference store whose copy to the host's lasting storage
// failed (the browser's IndexedDB): once per run of failures.

#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/HostStorage.h"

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
    // Watches the preference store's last write until the host has stored it.
    void Update() override;

private:
    bool GetBool(const std::string& key) const;
    void SetBool(const std::string& key, bool val);

    std::string musicEnabledKey = "musicEnabled";
    bool musicEnabled = true;
    std::string soundEnabledKey = "soundEnabled";
    bool soundEnabled = true;

    ty::WriteTicket watchedWrite_;  // the last write of the store whose copy is known
    bool storeFailing_ = false;     // the player has been told; quiet until a copy succeeds
};

}  // namespace Orvane::Toppleyard
