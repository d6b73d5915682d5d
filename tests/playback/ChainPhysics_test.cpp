#include "playback/ChainPhysics.h"

#include <gtest/gtest.h>

#include "scene/DominoPhysics.h"

namespace Orvane::Toppleyard {
namespace {

// The game's domino has toppled once the plumb line through its centre leaves its base:
// atan(7.5 / 48) = 8.9 degrees forward or back, atan(24 / 48) = 26.6 degrees to a side,
// whichever way its root is turned about the up axis; well short of where the pile of a
// close-set chain comes to rest (41 degrees at a 10 mm pitch).
TEST(TiltedPastEdge, ToppledOncePastTheEdgeOfItsBase) {
    const ty::BoxBodyDesc body = DominoBodyDesc({}, 0, false, 1);
    struct Case {
        Vec3 axis;  // in the root's axes: x tips it forward or back, z to a side
        float degrees;
        bool toppled;
    } cases[] = {
        {{1, 0, 0}, 0, false},     {{1, 0, 0}, 8.5f, false}, {{1, 0, 0}, 9.3f, true},
        {{1, 0, 0}, -8.5f, false}, {{1, 0, 0}, -9.3f, true}, {{1, 0, 0}, 41, true},
        {{0, 0, 1}, 26, false},    {{0, 0, 1}, 27.2f, true}, {{1, 0, 0}, 120, true},
    };
    for (float yaw : {0.0f, 90.0f, 200.0f}) {
        const Quat root = ty::AngleAxis(yaw, Vec3::Up());
        const Quat standing = root * DominoBodyRestRotation();
        for (const Case& c : cases) {
            const Quat tilt = ty::AngleAxis(c.degrees, ty::Rotate(root, c.axis));
            EXPECT_EQ(TiltedPastEdge(tilt * standing, root, body.halfExtents), c.toppled)
                << "yaw " << yaw << ", " << c.degrees << " degrees about (" << c.axis.x << ", "
                << c.axis.y << ", " << c.axis.z << ")";
        }
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard
