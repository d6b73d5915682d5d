#pragma once
// The hub of the game: finds every main component at creation and keeps a
// reference to each, runs the start-up sequence (wait for a detected floor,
// then let the user set the board down), moves, places, cancels and adjusts
// the board's place in the room, and owns the global pause and time scale.

#include <optional>
#include <utility>

#include "model/Types.h"
#include "platform/Component.h"
#include "platform/World.h"

class CursorInfo;

namespace ty {
class Camera;
}

namespace Orvane::ARUtils {
class ARHitTest;
}

namespace Orvane::Toppleyard {

class DominoSettings;
class DominoPatterns;
class SplineTemplates;
class DominoPlacer;
class ToolManager;
class ColorPal;
class Quality;
class UIWorldSpace;
class UIController;
class Settings;
class SaveLoad;
class DominoSession;
class ToppleWatch;

class SceneController : public ty::Component {
public:
    ty::Camera* mainCamera = nullptr;   // the first camera of the scene (the AR camera)
    ty::Object* sceneHolder = nullptr;  // carries the whole board; set in the scene
    bool orientTowardsCamera = true;    // placing turns the board to face away from the camera
    float currentTimeScale = 1;  // the time scale to use while not paused (the slider's value)
    bool scenePaused = false;
    DominoSettings* dominoSettings = nullptr;
    DominoPatterns* patterns = nullptr;
    SplineTemplates* templates = nullptr;
    CursorInfo* cursorInfo = nullptr;
    DominoPlacer* placer = nullptr;
    ToolManager* tool = nullptr;
    ColorPal* colorPal = nullptr;
    Quality* quality = nullptr;
    UIWorldSpace* uiWorld = nullptr;
    UIController* uiController = nullptr;
    Settings* settings = nullptr;
    SaveLoad* saveLoad = nullptr;
    DominoSession* session = nullptr;
    ToppleWatch* toppleWatch = nullptr;       // looks at the standing dominoes
    ARUtils::ARHitTest* ARHitTest = nullptr;  // the surface hit test; set in the scene
    const ty::Prefab* adjustment = nullptr;   // template of the drag-to-adjust screen
    bool waitingForPoint = false;             // the start sequence waits for a plane
    // The extent of the room's floor inside its walls, where the scene knows it (the
    // simulated room; a real room's walls are not known): a domino outside it would stand
    // inside a wall or beyond it. Set in the scene.
    std::optional<std::pair<Vec3, Vec3>> roomFloor;
    // The board has been in the room (being placed, or placed) since the
    // first move; before it, the room shows no board.
    bool boardInRoom = false;
    Vec3 currentScenePosition;  // the scene holder's pose at the start or end of a move
    Quat currentSceneRotation;

    // Begins moving the board with the user's view; the cancel button shows
    // only when asked (moves from the top bar, not the first one).
    void MoveScene(bool showCancel);
    // The user confirmed the new place.
    void MoveSceneComplete();
    // The user cancelled the move: the board goes back.
    void CancelSceneMove();
    // Puts the board at the floor point under the screen centre, facing away
    // from the camera; a frame without a plane hit leaves it where it is.
    void PlaceScene();
    // Opens the drag-to-adjust screen.
    void AdjustScene();
    // Closes the drag-to-adjust screen.
    void DoneAdjustScene();
    // Stops the simulation (a second call does nothing) and resumes it.
    void PauseScene();
    void UnPauseScene();
    // Sets the simulation speed; while paused it waits for UnPauseScene.
    void SetTimeScale(float newVal);

    void Awake() override;
    void Start() override;

private:
    ty::Sequence StartSequence();
    void HideBuildingInterface();
    void ShowBuildingInterface();
};

}  // namespace Orvane::Toppleyard
