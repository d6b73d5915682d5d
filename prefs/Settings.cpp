/*
 * Holds both switches in memory, with the preference store as an optional backing that keeps them
 * as 0 or 1.
 */
#include "prefs/Settings.h"

#include "platform/Preferences.h"
#include "platform/World.h"

namespace Orvane::Toppleyard {

void Settings::Awake() {
    auto* p = world().preferences;
    if (!p) return;
    // GetBool gives false for a missing key, so without this check a first run would lose the
    // default of true.
    if (p->HasKey(musicEnabledKey)) musicEnabled = GetBool(musicEnabledKey);
    if (p->HasKey(soundEnabledKey)) soundEnabled = GetBool(soundEnabledKey);
}

bool Settings::GetBool(const std::string& key) const {
    auto* p = world().preferences;
    return p && p->GetInt(key, 0) == 1;
}

void Settings::SetBool(const std::string& key, bool val) {
    if (auto* p = world().preferences) p->SetInt(key, val ? 1 : 0);
}

void Settings::SetMusicEnabled(bool enabled) {
    // Field and store change before the event, because listeners such as Audio read the getter.
    musicEnabled = enabled;
    SetBool(musicEnabledKey, enabled);
    OnMusicEnabledChanged.Raise();
}

void Settings::SetSoundEnabled(bool enabled) {
    soundEnabled = enabled;
    SetBool(soundEnabledKey, enabled);
    OnSoundEnabledChanged.Raise();
}

}  // namespace Orvane::Toppleyard
