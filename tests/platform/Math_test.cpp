#include <gtest/gtest.h>

#include "platform/Math.h"

namespace ty {
namespace {

TEST(EulerAngles, BodyRestAngleReadsTwoSeventy) {
    Vec3 e = ToEuler(FromEuler(-90, 0, 0));
    EXPECT_NEAR(e.x, 270.0f, 1e-3f);
}

TEST(EulerAngles, RoundTripsAwayFromGimbalLock) {
    const Vec3 cases[] = {{10, 20, 30}, {300, 45, 200}, {0, 90, 0}, {45, 359, 1}};
    for (Vec3 c : cases) {
        Quat q = FromEuler(c);
        Quat back = FromEuler(ToEuler(q));
        EXPECT_LT(AngleBetween(q, back), 0.01f) << c.x << " " << c.y << " " << c.z;
    }
}

TEST(EulerAngles, TippedDominoReadsAboveThreeFifteen) {
    for (float tip : {-46.0f, 46.0f}) {
        Quat standing = FromEuler(-90, 0, 0);
        Quat tipped = AngleAxis(tip, Vec3::Right()) * standing;
        EXPECT_GT(ToEuler(tipped).x, 315.0f) << tip;
    }
}

TEST(QuatRotate, QuarterTurnAboutUpTurnsForwardToRight) {
    Vec3 v = Rotate(AngleAxis(90, Vec3::Up()), Vec3::Forward());
    EXPECT_NEAR(v.x, 1, 1e-6f);
    EXPECT_NEAR(v.z, 0, 1e-6f);
}

TEST(LookRotation, PointsForwardAxisAtTarget) {
    Vec3 dir = Normalize(Vec3{1, 0, 1});
    Vec3 f = Rotate(LookRotation(dir), Vec3::Forward());
    EXPECT_NEAR(Distance(f, dir), 0, 1e-5f);
    Vec3 up = Rotate(LookRotation(dir), Vec3::Up());
    EXPECT_NEAR(up.y, 1, 1e-5f);
}

}  // namespace
}  // namespace ty
