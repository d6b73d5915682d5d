/*
 * Turns the middle of the screen into a world position with one raycast; (0, 0, 0) could also be a
 * real hit, so only the return value tells success.
 */
#include "ar/ARHitTest.h"

#include "platform/World.h"

namespace Orvane::ARUtils {

bool ARHitTest::TryGetPlaneFromCenterOfScreen(ty::Vec3& hitPosition) {
    hitPosition = {0, 0, 0};
    if (!raycastManager) {
        world().log().Error("Raycast manager not attached");
        return false;
    }
    const auto& screen = world().screen();
    // The centre pixel, as whole pixels.
    const int centreX = screen.width / 2, centreY = screen.height / 2;
    // Integer division drops half pixels: 1080 x 1921 gives (540, 960).
    const ty::Vec3 centre{static_cast<float>(centreX), static_cast<float>(centreY), 0};
    if (!raycastManager->Raycast(centre, hitResults, ty::ar::kPlaneWithinPolygon)) return false;
    if (hitResults.empty()) return false;
    hitPosition = hitResults[0].pose.position;
    return true;
}

}  // namespace Orvane::ARUtils
