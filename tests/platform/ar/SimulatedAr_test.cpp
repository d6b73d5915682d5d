#include <gtest/gtest.h>

#include "platform/World.h"
#include "platform/ar/SimulatedAr.h"

namespace ty::ar {
namespace {

// A phone in the simulated room, looking wherever a case says.
struct ArRig {
    World world;
    Camera* camera;
    SimulatedArSession* session;

    ArRig() {
        world.BeginCreation();
        Object* cam = world.CreateObject("Main Camera");
        camera = cam->AddComponent<Camera>();
        session = world.CreateObject("AR")->AddComponent<SimulatedArSession>();
        session->camera = camera;
        world.EndCreation();
    }
    void Look(Vec3 from, Vec3 at) {
        camera->object().SetPosition(from);
        camera->object().LookAt(at);
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Frame(1.0f / 60);
    }
    bool HitCentre(Vec3* where = nullptr) {
        std::vector<ARRaycastHit> hits;
        Vec3 centre{static_cast<float>(world.screen().width / 2),
                    static_cast<float>(world.screen().height / 2), 0};
        bool hit = session->Raycast(centre, hits, kPlaneWithinPolygon);
        if (hit && where) *where = hits[0].pose.position;
        return hit;
    }
};

TEST(SimulatedAr, NothingIsDetectedBeforeTheFloorHasBeenSeen) {
    ArRig rig;
    rig.Look({0, 1.4f, -1.2f}, {0, 0, 0.4f});
    EXPECT_FALSE(rig.HitCentre());
    rig.Run(0.2f);
    EXPECT_FALSE(rig.HitCentre());
}

TEST(SimulatedAr, FloorLookedAtForAMomentBecomesADetectedPlane) {
    ArRig rig;
    rig.Look({0, 1.4f, -1.2f}, {0, 0, 0.4f});
    rig.Run(1.0f);
    Vec3 p;
    ASSERT_TRUE(rig.HitCentre(&p));
    EXPECT_NEAR(p.y, 0, 1e-5f);
    EXPECT_NEAR(p.z, 0.4f, 0.02f);
    ASSERT_EQ(rig.session->Planes().size(), 1u);
    EXPECT_GE(rig.session->Planes()[0].boundary.size(), 3u);
}

TEST(SimulatedAr, CeilingFindsNothingAndUnseenFloorIsNotHit) {
    ArRig rig;
    rig.Look({0, 1.4f, -1.2f}, {0, 2.6f, 0.5f});
    rig.Run(2.0f);
    EXPECT_FALSE(rig.HitCentre());
    // Scan one corner of the room, then aim at the far side never seen.
    rig.Look({-1.5f, 1.4f, -1.5f}, {-1.5f, 0, -0.5f});
    rig.Run(1.0f);
    EXPECT_TRUE(rig.HitCentre());
    rig.Look({2.0f, 1.4f, 0.0f}, {2.5f, 0, 2.0f});
    EXPECT_FALSE(rig.HitCentre());
}

}  // namespace
}  // namespace ty::ar
