#pragma once
// Applies the music and sound switches to the audio manager: music off mutes
// the playlists, sound off mutes the mixer (every sound group).

#include "platform/Component.h"

namespace Orvane::Toppleyard {

class SceneController;

class Audio : public ty::Component {
public:
    void Awake() override;
    // Starts the music playlist silent (play mode turns it up), applies both
    // switches and follows their changes.
    void Start() override;
    void OnDestroy() override;

private:
    void UpdateMusicEnabled();
    void UpdateSoundEnabled();

    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
