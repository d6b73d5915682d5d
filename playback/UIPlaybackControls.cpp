#include "playback/UIPlaybackControls.h"

#include <cstdio>

#include "board/DominoPlacer.h"
#include "platform/Assert.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "platform/audio/AudioManager.h"
#include "platform/physics/PhysicsScene.h"
#include "stage/GameIcons.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard {

void UIPlaybackControls::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before UIPlaybackControls wakes");
}

void UIPlaybackControls::Start() {
    if (back) back->onClick.Subscribe(this, &UIPlaybackControls::HandleStopClick);
    if (play) play->onClick.Subscribe(this, &UIPlaybackControls::HandlePlayClick);
    if (pause) pause->onClick.Subscribe(this, &UIPlaybackControls::HandlePauseClick);
    if (stop) stop->onClick.Subscribe(this, &UIPlaybackControls::HandleStopClick);
    if (reset) reset->onClick.Subscribe(this, &UIPlaybackControls::HandleResetClick);
    if (screenTap) screenTap->Subscribe(this, &UIPlaybackControls::HandleScreenTap);
    if (playModeUI) playModeUI->Hide(true);
    SetMusicVolume(0);
}

// The events hold this component as owner, so the subscriptions must end before it is gone. Null
// controls are skipped, as in Start.
void UIPlaybackControls::OnDestroy() {
    for (ty::ui::Button* b : {back, play, pause, stop, reset}) {
        if (b) b->onClick.UnsubscribeOwner(this);
    }
    if (screenTap) screenTap->UnsubscribeOwner(this);
}

void UIPlaybackControls::ResumeScene() {
    world().time().timeScale = controller->currentTimeScale;
    controller->scenePaused = false;
    ShowPauseButtonAs(false);
}

void UIPlaybackControls::ShowPauseButtonAs(bool paused) {
    if (!pause) return;
    pause->label = paused ? "Resume" : "Pause";
    pause->icon = paused ? ToIcon(GameIcon::Play) : ToIcon(GameIcon::Pause);
}

void UIPlaybackControls::SetMusicVolume(float volume) {
    if (world().audio) world().audio->SetPlaylistMasterVolume(volume);
}

// Play is in neither group: its panel is hidden while playing instead.
void UIPlaybackControls::SetButtonsInteractable(bool backStopPause, bool rewind) {
    for (ty::ui::Button* b : {back, stop, pause}) {
        if (b) b->interactable = backStopPause;
    }
    if (reset) reset->interactable = rewind;
}

void UIPlaybackControls::HandlePlayClick() {
    EnterPlayMode();
    if (controller->placer) controller->placer->Knock(nullptr);
}

// Also runs when already playing, for a tap on another domino: the mode switch is then skipped,
// but music, panels and buttons are set again and a paused scene resumes.
void UIPlaybackControls::EnterPlayMode() {
    if (!isPlaying) {
        // A stop whose panels have not yet turned back to building must not
        // turn them while playing.
        if (stopping_ != 0) {
            Component::StopSequence(stopping_);
            stopping_ = 0;
        }
        if (controller->tool) controller->tool->SetMode(ToolMode::NONE);
        ResumeScene();
        if (controller->uiController) controller->uiController->HideUI(false);
        isPlaying = true;
    }
    SetMusicVolume(1);
    if (playModeUI) playModeUI->Show(false);
    if (playBtnUI) playBtnUI->Hide(false);
    // Gives back the buttons that a cancelled StopSequence had disabled.
    SetButtonsInteractable(true, true);
    if (controller->scenePaused) ResumeScene();
}

void UIPlaybackControls::HandleScreenTap() {
    // The open tool's tap (the eraser's, build from here): no knock.
    if (world().pointer().toolTakesTheRoom) return;
    const Vec3 pixel = world().pointer().position;
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(pixel.x),
                  static_cast<double>(pixel.y));
    world().log().Info(std::string("Tap to knock: ") + text);
    ty::Camera* camera = controller->mainCamera;
    ty::PhysicsScene* physics = ty::PhysicsScene::Of(world());
    if (!camera || !physics) return;
    const ty::Ray ray =
        camera->ScreenPointToRay(pixel, world().screen().width, world().screen().height);
    auto hit =
        physics->Raycast(ray.origin, ray.direction, kTapReach, physics->LayerMask("Dominoes"));
    if (!hit || !hit->body) return;
    world().log().Info("Hit Domino: " + hit->object->name());
    EnterPlayMode();
    if (controller->placer) controller->placer->Knock(hit->body);
}

void UIPlaybackControls::HandlePauseClick() {
    if (controller->scenePaused) {
        ResumeScene();
        SetMusicVolume(1);
    } else {
        controller->PauseScene();
        SetMusicVolume(0);
        ShowPauseButtonAs(true);
    }
}

void UIPlaybackControls::HandleResetClick() {
    Rewind();
}
void UIPlaybackControls::HandleStopClick() {
    Stop();
}

void UIPlaybackControls::Stop() {
    // StopSequence waits in game seconds, so time has to run again first, even when stop is
    // pressed during a pause.
    ResumeScene();
    SetMusicVolume(0);
    if (controller->placer) controller->placer->ResetDominoes(false, kRewindDuration);
    isPlaying = false;
    stopping_ = RunSequence(StopSequence());
}

ty::Sequence UIPlaybackControls::StopSequence() {
    SetButtonsInteractable(false, false);
    // Game time follows the time scale: at 0.5 these 1.5 seconds last 3 real ones. Until then
    // isPlaying is already false, so a tap on a domino can enter play mode and cancel the rest.
    co_await ty::WaitGameSeconds{kStopSeconds};
    // Cleared before the panels turn, so EnterPlayMode never tries to stop a sequence that has
    // finished waiting.
    stopping_ = 0;
    if (controller->uiController) controller->uiController->ShowUI(false);
    if (playModeUI) playModeUI->Hide(false);
    if (playBtnUI) playBtnUI->Show(false);
}

void UIPlaybackControls::Rewind() {
    ResumeScene();
    SetMusicVolume(1);
    if (controller->placer) controller->placer->ResetDominoes(true, kRewindDuration);
    RunSequence(RewindSequence());
}

// Leaves the rewind button and isPlaying alone, since play mode goes on. The 3 second wait
// outlasts the 1 second passed to ResetDominoes.
ty::Sequence UIPlaybackControls::RewindSequence() {
    for (ty::ui::Button* b : {back, stop, pause}) {
        if (b) b->interactable = false;
    }
    co_await ty::WaitGameSeconds{kRewindSeconds};
    for (ty::ui::Button* b : {back, stop, pause}) {
        if (b) b->interactable = true;
    }
}

}  // namespace Orvane::Toppleyard
