#include "platform/ar/WebXr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/World.h"
#include "platform/ar/PlaneGeometry.h"

namespace ty::ar {
namespace {

// Orientations in the session's space (right-handed, -z forward).
const Quat kLookAhead = Quat::Identity();
const Quat kLookDown = AngleAxis(-90, {1, 0, 0});
const Quat kLookUp = AngleAxis(90, {1, 0, 0});

// A square plane of the browser's, `half` metres either side of its centre,
// closed with its first corner again as WebXR reports polygons.
XrPlaneReport Square(int id, Vec3 centre, float half, bool horizontal = true) {
    XrPlaneReport plane;
    plane.id = id;
    plane.horizontal = horizontal;
    plane.pose = {centre, Quat::Identity()};
    plane.polygon = {-half, -half, half, -half, half, half, -half, half, -half, -half};
    return plane;
}

// A phone in a WebXR session: the page's reports go in, the engine frame runs.
struct XrRig {
    World world;
    Camera* camera;
    WebXrSession* session;
    XrFrameReport report;

    XrRig() {
        world.BeginCreation();
        camera = world.CreateObject("Main Camera")->AddComponent<Camera>();
        session = world.CreateObject("AR")->AddComponent<WebXrSession>();
        session->camera = camera;
        world.EndCreation();
        // A 60-degree view shown on a screen of its own shape.
        report.projectionYScale = 1 / std::tan(30 * kDegToRad);
        report.viewportWidth = world.screen().width;
        report.viewportHeight = world.screen().height;
        report.planes.emplace();
    }
    void View(Vec3 position, Quat orientation) { report.view = XrPose{position, orientation}; }
    void Run() {
        session->SubmitFrame(report);
        world.Frame(1.0f / 60);
    }
    // The centre pixel, as whole pixels, where the game casts from.
    Vec3 Centre() {
        const int centreX = world.screen().width / 2, centreY = world.screen().height / 2;
        return {static_cast<float>(centreX), static_cast<float>(centreY), 0};
    }
    std::vector<ARRaycastHit> Hits(Vec3 screenPoint, TrackableType accepted = kPlaneWithinPolygon) {
        std::vector<ARRaycastHit> hits;
        session->Raycast(screenPoint, hits, accepted);
        return hits;
    }
};

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(WebXr, TheViewMovesTheCameraWithZTurnedToTheEnginesForward) {
    struct Case {
        const char* name;
        Quat xr;
        Vec3 forward;  // the engine's
    };
    const Case cases[] = {
        {"ahead", kLookAhead, {0, 0, 1}},
        {"turned left", AngleAxis(90, {0, 1, 0}), {-1, 0, 0}},
        {"tilted down", AngleAxis(-45, {1, 0, 0}), {0, -std::sqrt(0.5f), std::sqrt(0.5f)}},
        {"straight down", kLookDown, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XrRig rig;
        rig.View({0.5f, 1.4f, -2.0f}, c.xr);
        rig.Run();
        EXPECT_TRUE(rig.session->tracking());
        ExpectNear(rig.camera->object().position(), {0.5f, 1.4f, 2.0f});
        ExpectNear(rig.camera->object().forward(), c.forward);
        // The view's up stays up when it does not roll.
        EXPECT_GE(rig.camera->object().up().y, -1e-4f);
    }
}

TEST(WebXr, FieldOfViewIsThePartOfTheViewTheLetterboxedScreenCovers) {
    struct Case {
        int width, height;  // the viewport, for a 1080 x 1920 screen
        float degrees;
    };
    const float taller = 2 * std::atan(0.8f * std::tan(30 * kDegToRad)) * kRadToDeg;
    const Case cases[] = {
        {1080, 1920, 60},      // the screen's own shape: all of the view
        {1440, 1920, 60},      // wider: bars at the sides, all of the height
        {1080, 2400, taller},  // taller: bars above and below, 80 % of the height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        XrRig rig;
        rig.report.viewportWidth = c.width;
        rig.report.viewportHeight = c.height;
        rig.View({0, 1.4f, 0}, kLookAhead);
        rig.Run();
        EXPECT_NEAR(rig.camera->fieldOfView, c.degrees, 1e-3f);
    }
}

TEST(WebXr, TheFloorIsAtHeightZeroAndHitInsideItsPolygonOnly) {
    XrRig rig;
    // A 'local' space: the floor lies 1.4 m below where the session began.
    rig.report.planes->push_back(Square(7, {0, -1.4f, 0}, 0.5f));
    rig.View({0, 0, 0}, kLookDown);
    rig.Run();
    EXPECT_FLOAT_EQ(rig.session->floorLevel(), -1.4f);
    ExpectNear(rig.camera->object().position(), {0, 1.4f, 0});
    const auto planes = rig.session->Planes();
    ASSERT_EQ(planes.size(), 1u);
    EXPECT_EQ(planes[0].id, 7);
    EXPECT_FLOAT_EQ(planes[0].height, 0);
    ASSERT_EQ(planes[0].boundary.size(), 4u);        // the closing corner is not repeated
    EXPECT_GT(SignedAreaXZ(planes[0].boundary), 0);  // counter-clockwise seen from above

    auto hits = rig.Hits(rig.Centre());
    ASSERT_EQ(hits.size(), 1u);
    ExpectNear(hits[0].pose.position, {0, 0, 0});
    EXPECT_NEAR(hits[0].distance, 1.4f, 1e-4f);
    EXPECT_EQ(hits[0].trackableId, 7);
    EXPECT_EQ(hits[0].hitType, kPlaneWithinPolygon);
    // Near the top of the screen the ray meets the floor beyond the polygon: only
    // an estimate hits there.
    const Vec3 top{rig.Centre().x, 1900, 0};
    EXPECT_TRUE(rig.Hits(top).empty());
    hits = rig.Hits(top, TrackableType(kPlaneWithinPolygon | kPlaneEstimated));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].hitType, kPlaneEstimated);
}

TEST(WebXr, HitsComeNearestFirstAndOnlyFromAbove) {
    XrRig rig;
    rig.report.planes->push_back(Square(1, {0, -1.4f, 0}, 2.0f));  // floor
    rig.report.planes->push_back(Square(2, {0, -0.7f, 0}, 0.4f));  // a table top
    rig.report.planes->push_back(Square(3, {0, 1.2f, 0}, 2.0f));   // the ceiling
    rig.View({0, 0, 0}, kLookDown);
    rig.Run();
    EXPECT_FLOAT_EQ(rig.session->floorLevel(), -1.4f);  // the lowest plane under the phone
    auto hits = rig.Hits(rig.Centre());
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].trackableId, 2);
    EXPECT_NEAR(hits[0].pose.position.y, 0.7f, 1e-4f);
    EXPECT_EQ(hits[1].trackableId, 1);
    EXPECT_LT(hits[0].distance, hits[1].distance);
    rig.View({0, 0, 0}, kLookUp);
    rig.Run();
    EXPECT_TRUE(
        rig.Hits(rig.Centre(), TrackableType(kPlaneWithinPolygon | kPlaneEstimated)).empty());
}

TEST(WebXr, TellsWhichPlanesWereAddedChangedAndRemoved) {
    XrRig rig;
    std::vector<PlanesChangedEventArgs> told;
    rig.session->planesChanged.Subscribe(
        [&](const PlanesChangedEventArgs& a) { told.push_back(a); });
    rig.View({0, 0, 0}, kLookDown);
    auto& planes = *rig.report.planes;
    planes = {Square(1, {0, -1.4f, 0}, 0.5f), Square(2, {1, -0.7f, 0}, 0.3f),
              Square(3, {0, -1, 2}, 0.5f, false)};  // a wall: never a plane of the game's
    rig.Run();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].added, (std::vector<int>{1, 2}));
    EXPECT_TRUE(told[0].updated.empty());

    planes[0] = Square(1, {0, -1.4f, 0}, 0.8f);  // the floor grew
    rig.Run();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].updated, std::vector<int>{1});
    EXPECT_TRUE(told[1].added.empty() && told[1].removed.empty());

    rig.Run();  // the same planes again: nothing to tell
    EXPECT_EQ(told.size(), 2u);

    planes.erase(planes.begin() + 1);
    rig.Run();
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[2].removed, std::vector<int>{2});
    ASSERT_EQ(rig.session->Planes().size(), 1u);
}

TEST(WebXr, TrackingLostAnswersNoRaycastAndKeepsTheCameraWhereItWas) {
    XrRig rig;
    rig.report.planes->push_back(Square(1, {0, -1.4f, 0}, 1.0f));
    rig.View({0.2f, 0, 0}, kLookDown);
    rig.Run();
    ASSERT_FALSE(rig.Hits(rig.Centre()).empty());
    rig.report.view.reset();
    rig.Run();
    EXPECT_FALSE(rig.session->tracking());
    EXPECT_TRUE(rig.Hits(rig.Centre()).empty());
    ExpectNear(rig.camera->object().position(), {0.2f, 1.4f, 0});
}

TEST(WebXr, WithoutPlaneDetectionTheCentresHitsGrowPlanes) {
    XrRig rig;
    rig.report.planes.reset();
    rig.View({0, 0, 0}, kLookDown);
    auto hitAt = [&](Vec3 p, Quat normal = Quat::Identity()) {
        rig.report.centreHits = {XrPose{p, normal}};
        rig.Run();
    };
    hitAt({0, -1.4f, 0});
    auto planes = rig.session->Planes();
    ASSERT_EQ(planes.size(), 1u);
    EXPECT_EQ(planes[0].id, WebXrSession::kFirstHitPlaneId);
    EXPECT_FLOAT_EQ(planes[0].height, 0);
    EXPECT_NEAR(std::fabs(SignedAreaXZ(planes[0].boundary)) / 2,
                WebXrSession::kHitPatchSize * WebXrSession::kHitPatchSize, 1e-4f);
    EXPECT_FALSE(rig.Hits(rig.Centre()).empty());

    // A hit a little further on and a centimetre lower is the same floor, grown.
    hitAt({0.5f, -1.41f, 0});
    planes = rig.session->Planes();
    ASSERT_EQ(planes.size(), 1u);
    EXPECT_TRUE(InsidePolygonXZ(planes[0].boundary, 0.25f, 0));  // between the two hits
    // A wall (its normal level) adds nothing; a table top is a plane of its own.
    hitAt({0, -0.8f, 1.0f}, AngleAxis(90, {1, 0, 0}));
    EXPECT_EQ(rig.session->Planes().size(), 1u);
    hitAt({0, -0.7f, 0});
    planes = rig.session->Planes();
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_NEAR(planes[1].height, 0.7f, 1e-4f);
}

// A browser's hit test returns every surface the ray from the centre of the view
// passes, nearest first: a chair or a table in front of the floor comes first, and the
// floor may be only the third or fourth result.
TEST(WebXr, WithoutPlaneDetectionEveryHitCountsAndTheLowestSurfaceIsTheFloor) {
    // The phone 1.4 m up, looking 55 degrees down along -z.
    const Vec3 phone{0, 1.4f, 1.1f};
    const float pitch = 55;
    const Vec3 along{0, -std::sin(pitch * kDegToRad), -std::cos(pitch * kDegToRad)};
    struct Surface {
        float height;  // where the centre's ray meets it, in the session's space
        float tilt;    // of its normal from straight up, degrees (90: a wall, 180: an underside)
    };
    struct Case {
        const char* name;
        std::vector<Surface> hits;  // nearest first
        float floor;                // the floor's height in the session's space
        std::vector<float> planes;  // the planes' world heights, lowest first
        float placed;               // the world height of the centre's nearest plane hit
    };
    const Case cases[] = {
        {"a chair's sloped seat and back, then the floor twice",
         {{0.46f, 38}, {0.41f, 41}, {0.049f, 0}, {0.047f, 1}},
         0.049f,
         {0},
         0},
        {"a wall's face and a table's underside, then the floor",
         {{0.72f, 90}, {0.70f, 180}, {0.05f, 0}},
         0.05f,
         {0},
         0},
        {"a raised seat, a little tilted, then the floor",
         {{0.37f, 0}, {0.36f, 18}, {0, 0}},
         0,
         {0, 0.37f},
         0.37f},
        {"a slope, a shelf's top and a wall, the floor fourth",
         {{0.8f, 40}, {0.6f, 0}, {0.5f, 90}, {-0.02f, 0}},
         -0.02f,
         {0, 0.62f},
         0.62f},
    };
    // Each case checked on its own: a failed assertion ends only that case.
    auto check = [&](const Case& c) {
        XrRig rig;
        rig.report.planes.reset();
        rig.View(phone, AngleAxis(-pitch, {1, 0, 0}));
        auto onTheRay = [&](float height) {
            return phone + along * ((phone.y - height) / -along.y);
        };
        for (const Surface& s : c.hits)
            rig.report.centreHits.push_back({onTheRay(s.height), AngleAxis(s.tilt, {1, 0, 0})});
        rig.Run();
        EXPECT_NEAR(rig.session->floorLevel(), c.floor, 1e-4f);
        auto planes = rig.session->Planes();
        std::sort(planes.begin(), planes.end(), [](const DetectedPlane& a, const DetectedPlane& b) {
            return a.height < b.height;
        });
        ASSERT_EQ(planes.size(), c.planes.size());
        for (std::size_t i = 0; i < planes.size(); ++i)
            EXPECT_NEAR(planes[i].height, c.planes[i], 1e-4f);
        const auto hits = rig.Hits(rig.Centre());
        ASSERT_FALSE(hits.empty());
        // Where the centre's ray meets that plane, in the engine's axes (z turned).
        const Vec3 expected = onTheRay(c.placed + c.floor);
        ExpectNear(hits[0].pose.position, {expected.x, c.placed, -expected.z}, 1e-3f);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

TEST(WebXr, LightEstimateFromTheBrowsersLightProbe) {
    const float y00 = 0.282095f;
    auto grey = [&](float mean) {
        std::array<float, 27> sh{};
        sh[0] = sh[1] = sh[2] = mean / y00;
        return sh;
    };
    struct Case {
        const char* name;
        XrLightReport report;
        std::optional<float> brightness;
        float kelvinLow, kelvinHigh;  // both 0: no temperature
    };
    const Case cases[] = {
        {"nothing", {}, std::nullopt, 0, 0},
        {"white primary light", {Vec3{1, 1, 1}, std::nullopt}, 1.0f, 6400, 6600},
        {"warm primary light",
         {Vec3{1.0f, 0.6f, 0.3f}, std::nullopt},
         std::pow(0.2126f + 0.7152f * 0.6f + 0.0722f * 0.3f, 1 / 2.2f),
         2500,
         4000},
        {"black primary light", {Vec3{0, 0, 0}, std::nullopt}, 0.0f, 0, 0},
        {"grey ambient only", {std::nullopt, grey(0.2f)}, std::pow(0.2f, 1 / 2.2f), 6400, 6600},
        {"cool primary over a grey ambient",
         {Vec3{0.6f, 0.8f, 1.0f}, grey(0.2f)},
         std::pow(0.2f, 1 / 2.2f),
         8000,
         12500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LightEstimation e = EstimateLight(c.report);
        if (c.brightness) {
            ASSERT_TRUE(e.averageBrightness);
            EXPECT_NEAR(*e.averageBrightness, *c.brightness, 1e-4f);
        } else {
            EXPECT_FALSE(e.averageBrightness);
        }
        if (c.kelvinHigh > 0) {
            ASSERT_TRUE(e.averageColorTemperature);
            EXPECT_GE(*e.averageColorTemperature, c.kelvinLow);
            EXPECT_LE(*e.averageColorTemperature, c.kelvinHigh);
        } else {
            EXPECT_FALSE(e.averageColorTemperature);
        }
    }
}

TEST(WebXr, OneCameraFrameEventPerFrameTheBrowserReported) {
    XrRig rig;
    std::vector<LightEstimation> frames;
    rig.session->frameReceived.Subscribe(
        [&](const CameraFrameEventArgs& a) { frames.push_back(a.lightEstimation); });
    rig.View({0, 1.4f, 0}, kLookAhead);
    rig.report.light.primaryLightIntensity = Vec3{1, 1, 1};
    rig.Run();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].averageColorTemperature);
    rig.world.Frame(1.0f / 60);  // no XR frame came: no camera frame
    EXPECT_EQ(frames.size(), 1u);
    // Two reports before one frame: the later one counts.
    rig.session->SubmitFrame(rig.report);
    rig.report.light = {};
    rig.Run();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_FALSE(frames[1].averageColorTemperature);
}

}  // namespace
}  // namespace ty::ar
