#pragma once
// The playback buttons and panels: play, pause, stop, back and rewind, the
// tap on a domino that knocks it, the switch between building and play mode,
// and the music volume of each step.

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Sequence.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class SceneController;

class UIPlaybackControls : public ty::Component {
public:
    static constexpr float kTapReach = 10.0f;       // metres a tap ray reaches
    static constexpr float kStopSeconds = 1.5f;     // game seconds until building again
    static constexpr float kRewindSeconds = 3.0f;   // game seconds the buttons rest
    static constexpr float kRewindDuration = 1.0f;  // seconds the move home is spread over

    SceneController* controller = nullptr;
    // ---- set in the scene ----
    ty::ui::Button* back = nullptr;       // same as stop
    ty::ui::Button* play = nullptr;       // enters play mode and knocks the first domino
    ty::ui::Button* pause = nullptr;      // pauses or resumes
    ty::ui::Button* stop = nullptr;       // stops, sends the dominoes home, back to building
    ty::ui::Button* reset = nullptr;      // rewinds: the dominoes home, then a knock
    ty::ui::Panel* playModeUI = nullptr;  // shown in play mode
    ty::ui::Panel* playBtnUI = nullptr;   // the play button's panel, shown while building
    ty::Event<>* screenTap = nullptr;     // taps on the room (outside the interface)

    // Play mode has been entered and not stopped.
    bool isPlaying = false;

    // Casts a ray from the pointer into the dominoes and knocks the one hit.
    void HandleScreenTap();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void HandlePlayClick();
    void EnterPlayMode();
    void HandlePauseClick();
    void HandleResetClick();
    void HandleStopClick();
    void Stop();
    void Rewind();
    ty::Sequence StopSequence();
    ty::Sequence RewindSequence();

    void ResumeScene();
    // The pause button says what a press does next: "Pause", or "Resume" once paused.
    void ShowPauseButtonAs(bool paused);
    void SetMusicVolume(float volume);
    void SetButtonsInteractable(bool backStopPause, bool rewind);

    ty::SequenceId stopping_ = 0;
};

}  // namespace Orvane::Toppleyard
