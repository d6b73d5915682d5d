#pragma once
// A placer that works on its own: while placing, it sets a root object down
// on the detected plane under the centre of the screen every frame, turned to
// face away from the camera ("Main Camera"), and colours its readiness cursor
// by whether a surface was found. Buttons of the scene call its operations.

#include "platform/Component.h"
#include "platform/Math.h"

namespace Orvane::ARUtils {

class ARHitTest;
class ARCursor;

class ARScenePlacer : public ty::Component {
public:
    static constexpr const char* kCameraName = "Main Camera";

    Orvane::ARUtils::ARHitTest* ARHitTest = nullptr;  // set in the scene
    ARCursor* cursor = nullptr;                       // set in the scene
    ty::Object* sceneToPlace = nullptr;               // the root that is placed
    ty::Object* cancelButton = nullptr;               // shown by ShowCancel
    ty::Object* placer = nullptr;                     // shown while placing
    ty::Vec3 originalPosition;                        // pose of sceneToPlace at StartPlacement
    ty::Quat originalRotation;
    bool placing = false;

    // Remembers the root's pose and starts placing.
    void StartPlacement();
    void ShowCancel();
    // Keeps the root where the last hit put it.
    void ConfirmPlacement();
    // Puts the root back exactly where it was at StartPlacement.
    void CancelPlacement();

    void Update() override;

private:
    void EndPlacement();
};

}  // namespace Orvane::ARUtils
