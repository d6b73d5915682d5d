#pragma once
// Where the centre of the screen meets a detected plane.

#include <vector>

#include "model/Types.h"
#include "platform/Component.h"
#include "platform/ar/ArFramework.h"

namespace Orvane::ARUtils {

class ARHitTest : public ty::Component {
public:
    // The AR framework's raycast service; set in the scene. Required.
    ty::ar::RaycastService* raycastManager = nullptr;

    // Writes the world position of the detected-plane point under the screen
    // centre (integer halves of the pixel size) and returns true, or writes
    // (0, 0, 0) and returns false. Only hits inside a plane's boundary polygon
    // count; of several, the first the framework returns (the nearest) is
    // taken. Without a raycast service it logs "Raycast manager not attached".
    bool TryGetPlaneFromCenterOfScreen(ty::Vec3& hitPosition);

private:
    std::vector<ty::ar::ARRaycastHit> hitResults;  // reused by every call
};

}  // namespace Orvane::ARUtils
