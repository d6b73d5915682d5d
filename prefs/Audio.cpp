/*
 * Carries the switches in Settings over to the audio manager, once in Start and again on each
 * change event. Muting is separate from the playlist volume that UIPlaybackControls sets, so
 * switching music on while building unmutes a playlist whose volume is still 0.
 */
#include "prefs/Audio.h"

#include "platform/Assert.h"
#include "platform/World.h"
#include "platform/audio/AudioManager.h"
#include "prefs/Settings.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

void Audio::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before Audio wakes");
}

void Audio::Start() {
    if (ty::AudioManager* audio = world().audio) {
        // Set before the playlist starts, so no music is heard at full volume first.
        audio->SetPlaylistMasterVolume(0);
        audio->StartPlaylist("Music");
    }
    Settings* settings = controller->settings;
    if (!settings) return;
    UpdateMusicEnabled();
    settings->OnMusicEnabledChanged.Subscribe([this]() { UpdateMusicEnabled(); }, this);
    UpdateSoundEnabled();
    settings->OnSoundEnabledChanged.Subscribe([this]() { UpdateSoundEnabled(); }, this);
}

void Audio::OnDestroy() {
    if (Settings* settings = controller->settings) {
        settings->OnMusicEnabledChanged.UnsubscribeOwner(this);
        settings->OnSoundEnabledChanged.UnsubscribeOwner(this);
    }
}

void Audio::UpdateMusicEnabled() {
    // Both are looked up again on each call, so a change without an audio manager does nothing.
    if (world().audio && controller->settings) {
        world().audio->SetPlaylistsMuted(!controller->settings->GetMusicEnabled());
    }
}

void Audio::UpdateSoundEnabled() {
    if (world().audio && controller->settings) {
        world().audio->SetMixerMuted(!controller->settings->GetSoundEnabled());
    }
}

}  // namespace Orvane::Toppleyard
