/*
 * Looks up the game's main components on waking, then controls where the board stands and how fast
 * game time runs. A start-up coroutine waits for a surface hit and hands over to MoveScene, which
 * hides the building interface, records the holder's pose and starts the move. MoveSceneComplete
 * ends a move by recording the new pose, CancelSceneMove by restoring the recorded one. Pausing
 * and speed changes share currentTimeScale, the speed to return to.
 */
#include "stage/SceneController.h"

#include "ar/ARHitTest.h"
#include "ar/CursorInfo.h"
#include "ar/UIAdjustScene.h"
#include "ar/UIScenePlacer.h"
#include "ar/UIWorldSpace.h"
#include "board/DominoPlacer.h"
#include "board/DominoSession.h"
#include "colour/ColorPal.h"
#include "model/DominoSettings.h"
#include "platform/Render.h"
#include "platform/Tween.h"
#include "playback/ToppleWatch.h"
#include "prefs/Quality.h"
#include "prefs/Settings.h"
#include "stage/UIController.h"
#include "tools/DominoPatterns.h"
#include "tools/SplineTemplates.h"
#include "tools/ToolManager.h"
#include "tracks/SaveLoad.h"

namespace Orvane::Toppleyard {

void SceneController::Awake() {
    // Lookups can come back empty, so the methods below test these pointers before using them and
    // skip the step that needs an absent component.
    ty::World& w = world();
    mainCamera = w.FindObjectOfType<ty::Camera>();
    dominoSettings = w.FindObjectOfType<DominoSettings>();
    patterns = w.FindObjectOfType<DominoPatterns>();
    templates = w.FindObjectOfType<SplineTemplates>();
    cursorInfo = w.FindObjectOfType<CursorInfo>();
    placer = w.FindObjectOfType<DominoPlacer>();
    tool = w.FindObjectOfType<ToolManager>();
    colorPal = w.FindObjectOfType<ColorPal>();
    quality = w.FindObjectOfType<Quality>();
    uiWorld = w.FindObjectOfType<UIWorldSpace>();
    uiController = w.FindObjectOfType<UIController>();
    settings = w.FindObjectOfType<Settings>();
    saveLoad = w.FindObjectOfType<SaveLoad>();
    session = w.FindObjectOfType<DominoSession>();
    toppleWatch = w.FindObjectOfType<ToppleWatch>();
    w.tweens().Init(10000);
    if (colorPal) {
        colorPal->colorMode = ColorMode::FLOW;
        colorPal->SelectColor(5);
    }
}

void SceneController::Start() {
    world().log().Info(world().dataFolder);
    if (uiController && uiController->timescale) {
        if (auto* slider = uiController->timescale->GetComponentInChildren<ty::ui::Slider>(true)) {
            currentTimeScale = slider->value();
        }
    }
    RunSequence(StartSequence());
}

ty::Sequence SceneController::StartSequence() {
    co_await ty::WaitGameSeconds{1.0};
    if (uiController && uiController->scanning) uiController->scanning->Show(false);
    waitingForPoint = true;
    // Tests once per frame until a plane is hit. The flag is a public member and is read again
    // after each wait, so clearing it from outside also ends the loop. The point found is dropped,
    // since PlaceScene makes its own hit test; while ARHitTest is null, found stays false.
    while (waitingForPoint) {
        Vec3 hit;
        const bool found = ARHitTest && ARHitTest->TryGetPlaneFromCenterOfScreen(hit);
        waitingForPoint = !found;
        co_await ty::NextFrame{};
    }
    co_await ty::WaitGameSeconds{1.0};
    if (uiController && uiController->scanning) uiController->scanning->Hide(false);
    MoveScene(false);
}

void SceneController::HideBuildingInterface() {
    if (!uiController) return;
    uiController->HideUI(false);
    if (uiController->playback) uiController->playback->Hide(false);
    if (uiController->timescale) uiController->timescale->Hide(false);
}

void SceneController::ShowBuildingInterface() {
    if (!uiController) return;
    uiController->ShowUI(false);
    if (uiController->playback) uiController->playback->Show(false);
    if (uiController->timescale) uiController->timescale->Show(false);
}

void SceneController::MoveScene(bool showCancel) {
    boardInRoom = true;
    if (tool) tool->SetMode(ToolMode::NONE);
    HideBuildingInterface();
    // The pose has to be saved before the move starts, because it is what CancelSceneMove puts
    // back.
    if (sceneHolder) {
        currentScenePosition = sceneHolder->position();
        currentSceneRotation = sceneHolder->rotation();
    }
    if (placer) placer->StartMovingScene();
    if (auto* scenePlacer = world().FindObjectOfType<UIScenePlacer>())
        scenePlacer->StartMove(showCancel);
}

void SceneController::PlaceScene() {
    if (!ARHitTest || !sceneHolder) return;
    Vec3 p;
    // Returning before the first write leaves the holder's position and rotation as they were when
    // there is no hit.
    if (!ARHitTest->TryGetPlaneFromCenterOfScreen(p)) return;
    sceneHolder->SetPosition(p);
    if (orientTowardsCamera && mainCamera) {
        const Vec3 c = mainCamera->object().position();
        // The target is the camera mirrored through the board's point, so looking at it turns the
        // board away from the camera. With p at (1, 0, 2) and the camera at (0, 1.5, 0) it is (2,
        // 0, 4). Using p.y for the height keeps the board level however high the camera is.
        const Vec3 target{2 * p.x - c.x, p.y, 2 * p.z - c.z};
        sceneHolder->LookAt(target, Vec3::Up());
    }
}

void SceneController::MoveSceneComplete() {
    ShowBuildingInterface();
    if (uiWorld) uiWorld->isOn = true;
    if (sceneHolder) {
        // The accepted pose replaces the one saved when the move began.
        currentScenePosition = sceneHolder->position();
        currentSceneRotation = sceneHolder->rotation();
    }
    if (placer) placer->FinishMovingScene();
}

void SceneController::CancelSceneMove() {
    ShowBuildingInterface();
    if (sceneHolder)
        sceneHolder->SetPositionAndRotation(currentScenePosition, currentSceneRotation);
    if (placer) placer->FinishMovingScene();
}

void SceneController::AdjustScene() {
    if (tool) tool->SetMode(ToolMode::NONE);
    HideBuildingInterface();
    if (adjustment && uiController) world().Instantiate(*adjustment, &uiController->object());
}

void SceneController::DoneAdjustScene() {
    // Finds the open screen by its component and destroys the whole object; if none is open, only
    // the building interface is shown again.
    if (auto* adjust = world().FindObjectOfType<UIAdjustScene>())
        world().Destroy(&adjust->object());
    ShowBuildingInterface();
}

void SceneController::PauseScene() {
    // Without this check a second call would save the paused scale of 0 as the speed to return to,
    // and UnPauseScene would leave time standing still.
    if (scenePaused) return;
    currentTimeScale = world().time().timeScale;
    world().time().timeScale = 0;
    scenePaused = true;
}

void SceneController::UnPauseScene() {
    world().time().timeScale = currentTimeScale;
    scenePaused = false;
}

void SceneController::SetTimeScale(float newVal) {
    world().log().Info(fmt::format("{}", newVal));
    currentTimeScale = newVal;
    // While paused only the stored value changes. After pausing at 1, a call with 2 leaves the
    // world at 0, and UnPauseScene then sets it to 2.
    if (!scenePaused) world().time().timeScale = newVal;
}

}  // namespace Orvane::Toppleyard
