/*
 * Tests the component that asks for the plane under the middle of the screen. HitTestRig gives it
 * a scripted raycast service, which fixes the answer and records the question, while RoomRig gives
 * it a simulated AR session with a real room and camera. Between them the tests cover the point
 * asked, the choice among hits, the reset of the result on failure, and the error when no service
 * is attached.
 */
#include "ar/ARHitTest.h"

#include <gtest/gtest.h>

#include "platform/World.h"
#include "platform/ar/SimulatedAr.h"
#include "scene/Scene.h"

namespace Orvane::ARUtils {
namespace {

using ty::Vec3;

// A raycast service that returns the hits a case gives it and records what it
// was asked.
class ScriptedRaycast : public ty::ar::RaycastService {
public:
    std::vector<ty::ar::ARRaycastHit> answer;
    // Starts at -1, a value no case expects, so a test cannot pass when the service was never
    // asked. The 1x1 screen, for example, expects 0.
    Vec3 askedPoint{-1, -1, -1};
    ty::ar::TrackableType askedTypes = ty::ar::kNone;

    bool Raycast(Vec3 screenPoint, std::vector<ty::ar::ARRaycastHit>& hits,
                 ty::ar::TrackableType accepted) override {
        askedPoint = screenPoint;
        askedTypes = accepted;
        // Replaces whatever the caller's list held, and the return value is true exactly when the
        // scripted answer has a hit.
        hits = answer;
        return !hits.empty();
    }
};

// Builds a hit inside a plane's polygon. The 30 degree turn keeps the rotation from being the
// identity.
ty::ar::ARRaycastHit HitAt(Vec3 p, float distance, int plane) {
    ty::ar::ARRaycastHit h;
    h.pose.position = p;
    h.pose.rotation = ty::FromEuler(0, 30, 0);
    h.distance = distance;
    h.trackableId = plane;
    h.hitType = ty::ar::kPlaneWithinPolygon;
    return h;
}

// The component keeps a pointer to the rig's own raycast member, so a rig must stay where it was
// built and not be copied or moved.
struct HitTestRig {
    ty::World world;
    ScriptedRaycast raycast;
    ARHitTest* hitTest;
    HitTestRig() {
        world.log().SetEcho(false);
        world.BeginCreation();
        hitTest = world.CreateObject("AR")->AddComponent<ARHitTest>();
        hitTest->raycastManager = &raycast;
        world.EndCreation();
    }
};

TEST(ARHitTest, NoPlaneGivesFalseAndTheZeroPoint) {
    HitTestRig rig;
    // Starts away from zero, so the check below proves that a failed call writes the zero point.
    Vec3 p{7, 7, 7};
    EXPECT_FALSE(rig.hitTest->TryGetPlaneFromCenterOfScreen(p));
    EXPECT_EQ(p, (Vec3{0, 0, 0}));
    EXPECT_EQ(rig.raycast.askedTypes, ty::ar::kPlaneWithinPolygon);
}

TEST(ARHitTest, OfSeveralPlanesTheFirstHitWins) {
    HitTestRig rig;
    // The service's order is taken as it is, even when a later hit is nearer.
    rig.raycast.answer = {HitAt({1, 0.45f, 2}, 1.9f, 1), HitAt({1.1f, 0, 2.2f}, 1.2f, 0)};
    Vec3 p;
    ASSERT_TRUE(rig.hitTest->TryGetPlaneFromCenterOfScreen(p));
    EXPECT_EQ(p, (Vec3{1, 0.45f, 2}));
}

TEST(ARHitTest, AsksAtTheIntegerCentreOfTheScreen) {
    struct Case {
        int width, height;
        float x, y;
    };
    for (const Case c :
         {Case{1080, 1920, 540, 960}, Case{1081, 2341, 540, 1170}, Case{1, 1, 0, 0}}) {
        HitTestRig rig;
        rig.world.screen().width = c.width;
        rig.world.screen().height = c.height;
        Vec3 p;
        rig.hitTest->TryGetPlaneFromCenterOfScreen(p);
        EXPECT_EQ(rig.raycast.askedPoint.x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(rig.raycast.askedPoint.y, c.y) << c.width << "x" << c.height;
    }
}

TEST(ARHitTest, WithoutARaycastServiceLogsTheErrorEveryCall) {
    HitTestRig rig;
    rig.hitTest->raycastManager = nullptr;
    Vec3 p{1, 2, 3};
    EXPECT_FALSE(rig.hitTest->TryGetPlaneFromCenterOfScreen(p));
    EXPECT_FALSE(rig.hitTest->TryGetPlaneFromCenterOfScreen(p));
    EXPECT_EQ(p, (Vec3{0, 0, 0}));
    int errors = 0;
    for (const auto& line : rig.world.log().lines()) {
        if (line == "error: Raycast manager not attached") ++errors;
    }
    // Two calls must leave two lines, so the message may not be limited to the first failure.
    EXPECT_EQ(errors, 2);
}

// Against the simulated room: only points inside a detected plane count.
struct RoomRig {
    ty::World world;
    ty::Camera* camera;
    ty::ar::SimulatedArSession* session;
    ARHitTest* hitTest;
    RoomRig() {
        world.BeginCreation();
        camera = world.CreateObject("Main Camera")->AddComponent<ty::Camera>();
        ty::Object* ar = world.CreateObject("AR");
        session = ar->AddComponent<ty::ar::SimulatedArSession>();
        session->camera = camera;
        session->room = Toppleyard::LivingRoom();
        hitTest = ar->AddComponent<ARHitTest>();
        hitTest->raycastManager = session;
        world.EndCreation();
    }
    // Puts the target on the camera's axis, so the ray through the middle of the screen passes
    // through it.
    void Look(Vec3 from, Vec3 at) {
        camera->object().SetPosition(from);
        camera->object().LookAt(at);
    }
};

TEST(ARHitTest, FloorOutsideTheDetectedPolygonIsNotHit) {
    RoomRig rig;
    // Makes the session detect floor around this point only. The first look aims at its centre and
    // the second at floor about 3.9 away from it, far outside the 0.6 given here.
    rig.session->MarkSeen({-1.5f, 0, -1.0f}, 0.6f);
    Vec3 p;
    rig.Look({-1.5f, 1.4f, -2.0f}, {-1.5f, 0, -1.0f});
    ASSERT_TRUE(rig.hitTest->TryGetPlaneFromCenterOfScreen(p));
    EXPECT_NEAR(p.x, -1.5f, 1e-3f);
    EXPECT_NEAR(p.z, -1.0f, 1e-3f);
    // Floor the camera never saw, on the same plane beyond its polygon.
    rig.Look({1.0f, 1.4f, 0.0f}, {1.5f, 0, 1.5f});
    EXPECT_FALSE(rig.hitTest->TryGetPlaneFromCenterOfScreen(p));
    // p still held the first hit before this call, so a zero shows that a miss clears an old
    // result.
    EXPECT_EQ(p, (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace Orvane::ARUtils
