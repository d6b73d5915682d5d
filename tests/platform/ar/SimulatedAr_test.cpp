#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/World.h"
#include "platform/ar/SimulatedAr.h"

namespace ty::ar {
namespace {

// The room the cases look at: a 6 m x 5 m floor under a 2.6 m ceiling, a sofa against
// the far wall and a coffee table whose top is a detectable surface.
RoomGeometry TestRoom() {
    RoomGeometry room;
    room.floorName = "Floor";
    room.floorMin = {-3.0f, 0.0f, -2.0f};
    room.floorMax = {3.0f, 0.0f, 3.0f};
    room.wallHeight = 2.6f;
    const Rgba grey{0.5f, 0.5f, 0.5f};
    const RoomBox tableTop{{2.0f, 0.42f, 1.0f}, {0.9f, 0.05f, 0.6f}, grey};
    room.furniture = {
        {"Sofa",
         {
             {{0.4f, 0.22f, 2.55f}, {2.1f, 0.28f, 0.85f}, grey},  // base
             {{0.4f, 0.40f, 2.50f}, {1.8f, 0.10f, 0.70f}, grey},  // seat
             {{0.4f, 0.62f, 2.88f}, {2.1f, 0.55f, 0.22f}, grey},  // back
         }},
        {"CoffeeTable", {tableTop}},
    };
    const Vec3 top = tableTop.center + Vec3{0, tableTop.size.y * 0.5f, 0};
    room.surfaces = {{"CoffeeTableTop", top, tableTop.size.x, tableTop.size.z, 1, 0}};
    return room;
}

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
        session->room = TestRoom();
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
        const int centreX = world.screen().width / 2, centreY = world.screen().height / 2;
        Vec3 centre{static_cast<float>(centreX), static_cast<float>(centreY), 0};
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

TEST(SimulatedAr, TableTopLookedAtBecomesASecondPlaneHitBeforeTheFloor) {
    ArRig rig;
    const RoomSurface& top = rig.session->room.surfaces.at(0);
    // Floor all around the table is known; the top is not yet.
    rig.session->MarkSeen(top.center, 1.2f);
    rig.Look({2.0f, 1.5f, -0.3f}, {top.center.x + 0.2f, top.center.y, top.center.z - 0.15f});
    std::vector<ARRaycastHit> hits;
    const int centreX = rig.world.screen().width / 2, centreY = rig.world.screen().height / 2;
    const Vec3 centre{static_cast<float>(centreX), static_cast<float>(centreY), 0};
    // The table top hides the floor until it is a plane itself.
    EXPECT_FALSE(rig.session->Raycast(centre, hits, kPlaneWithinPolygon));
    rig.Run(1.0f);
    ASSERT_TRUE(rig.session->IsSurfaceDetected(0));
    ASSERT_TRUE(rig.session->Raycast(centre, hits, kPlaneWithinPolygon));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].trackableId, SimulatedArSession::kFirstSurfaceId);
    EXPECT_NEAR(hits[0].pose.position.y, top.center.y, 1e-5f);
    EXPECT_EQ(hits[1].trackableId, SimulatedArSession::kFloorPlaneId);
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_EQ(rig.session->Planes().size(), 2u);
}

TEST(SimulatedAr, TellsWhenTheFloorIsFoundGrowsAndTheTableTopIsFound) {
    ArRig rig;
    std::vector<PlanesChangedEventArgs> changes;
    rig.session->planesChanged.Subscribe(
        [&](const PlanesChangedEventArgs& a) { changes.push_back(a); });
    rig.Look({0, 1.4f, -1.2f}, {0, 0, 0.4f});
    rig.Run(1.0f);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front().added, std::vector<int>{SimulatedArSession::kFloorPlaneId});
    // Looking on at the same patch of floor changes nothing.
    changes.clear();
    rig.Run(1.0f);
    EXPECT_TRUE(changes.empty());
    // New floor grows the plane; the table top joins as a plane of its own.
    const RoomSurface& top = rig.session->room.surfaces.at(0);
    rig.Look({2.0f, 1.5f, -0.3f}, {top.center.x, top.center.y, top.center.z - 0.15f});
    rig.Run(1.0f);
    bool floorGrew = false, tableAdded = false;
    for (const auto& c : changes) {
        floorGrew |= c.updated == std::vector<int>{SimulatedArSession::kFloorPlaneId};
        tableAdded |= c.added == std::vector<int>{SimulatedArSession::kFirstSurfaceId};
        EXPECT_TRUE(c.removed.empty());
    }
    EXPECT_TRUE(floorGrew);
    EXPECT_TRUE(tableAdded);
    // A fresh session forgets both.
    changes.clear();
    rig.session->ResetTracking();
    rig.Look({0, 2.5f, 0}, {0, 2.6f, 1});  // at the ceiling: nothing comes back
    rig.Run(0.1f);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].removed, (std::vector<int>{SimulatedArSession::kFloorPlaneId,
                                                    SimulatedArSession::kFirstSurfaceId}));
}

TEST(SimulatedAr, SofaHidesTheFloorBehindIt) {
    ArRig rig;
    rig.session->MarkSeen({0.4f, 0, 1.5f}, 1.5f);
    // Aim at the seat: the floor plane lies beyond it (inside the polygon).
    rig.Look({0.4f, 1.4f, 0.8f}, {0.4f, 0.45f, 2.5f});
    EXPECT_FALSE(rig.HitCentre());
}

TEST(SimulatedAr, LightEstimateDriftsSlowlyAndSometimesLacksOneValue) {
    ArRig rig;
    std::vector<LightEstimation> frames;
    rig.session->frameReceived.Subscribe(
        [&](const CameraFrameEventArgs& a) { frames.push_back(a.lightEstimation); });
    rig.Run(40.0f);
    ASSERT_EQ(frames.size(), 2400u);  // one event per frame
    int noBrightness = 0, noKelvin = 0;
    std::optional<float> lastB, lastK;
    for (const auto& f : frames) {
        noBrightness += !f.averageBrightness;
        noKelvin += !f.averageColorTemperature;
        if (f.averageBrightness && lastB) {
            EXPECT_LT(std::fabs(*f.averageBrightness - *lastB), 0.01f);
        }
        if (f.averageColorTemperature && lastK) {
            EXPECT_LT(std::fabs(*f.averageColorTemperature - *lastK), 5.0f);
        }
        // Compared frame to frame only: across a gap the value moved on.
        lastB = f.averageBrightness;
        lastK = f.averageColorTemperature;
        EXPECT_TRUE(f.averageBrightness || f.averageColorTemperature);
    }
    EXPECT_GT(noBrightness, 0);
    EXPECT_GT(noKelvin, 0);
}

TEST(SimulatedAr, FloorInsideTheOutlineButNeverSeenIsNotHit) {
    ArRig rig;
    rig.session->MarkSeen({-1.0f, 0, 0.5f}, 0.3f);
    rig.session->MarkSeen({1.0f, 0, 0.5f}, 0.3f);
    // The outline spans both patches; the floor between them was never seen.
    rig.Look({0, 1.4f, -0.6f}, {0, 0, 0.5f});
    EXPECT_FALSE(rig.HitCentre());
    rig.Look({1.0f, 1.4f, -0.6f}, {1.0f, 0, 0.5f});
    EXPECT_TRUE(rig.HitCentre());
}

}  // namespace
}  // namespace ty::ar
