#include "app/ReplayCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/DominoPlacer.h"
#include "harness/TrackSimulation.h"
#include "model/LayoutText.h"
#include "tests/GameTestKit.h"
#include "tools/DominoPatterns.h"
#include "tools/SplineTemplates.h"

namespace Orvane::Toppleyard::app {
namespace {

using Orvane::Toppleyard::testing::TestGame;

constexpr float kFrame = 1.0f / 60.0f;

// How the camera moved over a run of frames.
struct Path {
    std::vector<Vec3> eyes;
    std::vector<Vec3> views;  // unit view directions
    float longestStep = 0;    // metres the eye moved in one frame
    float sharpestTurn = 0;   // metres the step changed from one frame to the next
    float widestSwing = 0;    // degrees the view direction turned in one frame

    void Add(const ReplayCamera& camera) {
        const Vec3 eye = camera.eye(), view = Normalize(camera.target() - eye);
        if (!views.empty()) {
            const float cosine = std::clamp(Dot(view, views.back()), -1.0f, 1.0f);
            widestSwing = std::max(widestSwing, std::acos(cosine) * ty::kRadToDeg);
        }
        const std::size_t n = eyes.size();
        if (n >= 1) longestStep = std::max(longestStep, Distance(eye, eyes[n - 1]));
        if (n >= 2) {
            const Vec3 step = eye - eyes[n - 1], before = eyes[n - 1] - eyes[n - 2];
            sharpestTurn = std::max(sharpestTurn, Length(step - before));
        }
        eyes.push_back(eye);
        views.push_back(view);
    }
};

// The wave over a straight run, then the diamond's two branches, or a run of curves
// left and right: the camera glides along with it, without a jump where the chain
// splits, joins again or turns, and ends over the end of the track.
TEST(ReplayCamera, FollowsTheWaveWithoutJumps) {
    for (const char* shape : {"diamond", "curves"}) {
        TestGame g;
        g.Frames(1);
        SceneController& hub = g.game().controller();
        SplineTemplates& t = *hub.templates;
        DominoLayout layout = StraightTrack(20);
        if (std::string(shape) == "diamond") {
            layout.Add(hub.patterns->GetDiamond(10, false));
        } else {
            for (ty::SplineUser* curve : {t.curveLeftSm, t.curveRight, t.curveLeft})
                layout.Add(hub.patterns->GetSpline(*curve));
        }
        layout.Add(hub.patterns->GetSpline(*t.straight1));
        g.Place(layout);

        WaveFront front(g.board());
        const ReplayDomino first = front.dominoes().front();
        ReplayCamera camera({}, first.position, first.heading);
        Path path;
        path.Add(camera);
        g.board().Knock(nullptr);
        for (int frame = 0; frame < 60 * 8; ++frame) {
            const double before = g.world().time().physicsTime;
            g.Frames(1, kFrame);
            front.Update(static_cast<float>(g.world().time().physicsTime - before));
            camera.Update(front.dominoes(), kFrame);
            path.Add(camera);
        }
        ASSERT_EQ(front.toppled(), static_cast<int32_t>(front.dominoes().size())) << shape;
        // The wave runs at about 1.1 m/s, 2 cm a frame; the eye keeps to that pace and
        // changes it gently, and the view turns a little at a time.
        EXPECT_LT(path.longestStep, 0.03f) << shape;
        EXPECT_LT(path.sharpestTurn, 0.006f) << shape;
        EXPECT_LT(path.widestSwing, 2.0f) << shape;
        // And it came along: the view settles behind the last domino.
        const Vec3 last = front.dominoes().back().position;
        const Vec3 target = camera.target();
        EXPECT_LT(Distance(Vec3{target.x, 0, target.z}, Vec3{last.x, 0, last.z}), 0.1f) << shape;
        EXPECT_GT(Distance(path.eyes.front(), path.eyes.back()), 0.5f) << shape;
    }
}

// The horizontal heading of a view direction, radians about the vertical from +z.
float YawOf(Vec3 view) {
    return std::atan2(view.x, view.z);
}

// The demo's track (219 dominoes in a serpentine of every curve and a diamond) and a run
// of curves left and right: the view's heading turns at most 60 degrees a second and
// changes its turn by at most 120 degrees a second squared, frame by frame, and the
// dominoes falling stay near the middle of the picture all along.
TEST(ReplayCamera, TurnsGentlyWhileKeepingTheWaveInView) {
    for (const char* shape : {"demo", "curves"}) {
        TestGame g;
        g.Frames(1);
        SceneController& hub = g.game().controller();
        SplineTemplates& t = *hub.templates;
        DominoLayout layout;
        if (std::string(shape) == "demo") {
            auto demo = ReadLayoutText(testing::ReadFile(
                std::string(TOPPLEYARD_SOURCE_DIR) + "/fuzz/seeds/layout_text/demo-track.scene"));
            ASSERT_TRUE(demo.ok()) << demo.error().message;
            layout = demo.value();
        } else {
            layout = StraightTrack(10);
            for (ty::SplineUser* curve : {t.curveLeftSm, t.curveRightSm, t.curveLeft, t.curveRight})
                layout.Add(hub.patterns->GetSpline(*curve));
        }
        g.Place(layout);

        WaveFront front(g.board());
        const ReplayDomino first = front.dominoes().front();
        const ReplayCameraSettings settings;
        ReplayCamera camera(settings, first.position, first.heading);
        g.board().Knock(nullptr);
        float yaw = YawOf(camera.target() - camera.eye());
        float turn = 0;  // radians in the last frame
        float fastest = 0, sharpest = 0, widestOff = 0;
        int framesFalling = 0;
        for (int frame = 0; frame < 60 * 20; ++frame) {
            const double before = g.world().time().physicsTime;
            g.Frames(1, kFrame);
            front.Update(static_cast<float>(g.world().time().physicsTime - before));
            camera.Update(front.dominoes(), kFrame);
            const Vec3 view = camera.target() - camera.eye();
            const float now = YawOf(view);
            const float step = std::remainder(now - yaw, 2.0f * ty::kPi);
            fastest = std::max(fastest, std::abs(step));
            sharpest = std::max(sharpest, std::abs(step - turn));
            yaw = now;
            turn = step;
            Vec3 sum;
            int falling = 0;
            for (const ReplayDomino& d : front.dominoes()) {
                if (d.tilt >= WaveFront::kToppledTilt || d.tiltRate < ReplayCamera::kFallingRate)
                    continue;
                sum += d.position;
                ++falling;
            }
            if (falling == 0) continue;
            ++framesFalling;
            const Vec3 toFront = sum / static_cast<float>(falling) - camera.eye();
            const float off =
                std::acos(std::clamp(Dot(Normalize(toFront), Normalize(view)), -1.0f, 1.0f));
            widestOff = std::max(widestOff, off * ty::kRadToDeg);
        }
        ASSERT_EQ(front.toppled(), static_cast<int32_t>(front.dominoes().size())) << shape;
        EXPECT_GT(framesFalling, 30) << shape;
        EXPECT_LE(fastest, settings.maxTurnRate * kFrame * 1.001f) << shape;
        EXPECT_LE(sharpest, settings.maxTurnAcceleration * kFrame * kFrame * 1.01f) << shape;
        // The camera's picture is 60 degrees tall: the front keeps well inside it.
        EXPECT_LT(widestOff, 20.0f) << shape;
    }
}

// The dominoes falling jump from one place to another (a branch runs out, the other
// goes on): the view moves there over many frames, never in one.
TEST(ReplayCamera, GlidesWhenTheFrontJumps) {
    std::vector<ReplayDomino> dominoes = {{{0, 0, 0}, {0, 0, 1}, 0.3f, 5.0f},
                                          {{0.5f, 0, 0.5f}, {1, 0, 0}, 0, 0}};
    ReplayCamera camera({}, dominoes[0].position, dominoes[0].heading);
    for (int i = 0; i < 30; ++i) camera.Update(dominoes, kFrame);
    Path path;
    path.Add(camera);
    dominoes[0].tiltRate = 0;
    dominoes[1].tiltRate = 5.0f;
    for (int i = 0; i < 120; ++i) {
        camera.Update(dominoes, kFrame);
        path.Add(camera);
    }
    EXPECT_LT(path.longestStep, 0.7f / 5);
    EXPECT_NEAR(camera.target().x, 0.5f, 0.01f);
    EXPECT_NEAR(camera.target().z, 0.5f, 0.01f);
    // Behind the new front, looking along its heading (+x), from above.
    EXPECT_LT(camera.eye().x, camera.target().x - 0.3f);
    EXPECT_GT(camera.eye().y, 0.3f);
}

// Nothing falling (before the knock, after the end): the camera holds still.
TEST(ReplayCamera, RestsWithNothingFalling) {
    const std::vector<ReplayDomino> standing = {{{0.2f, 0, 0.1f}, {0, 0, 1}, 0, 0},
                                                {{0.2f, 0, 0.12f}, {0, 0, 1}, 0.01f, 0.5f}};
    ReplayCamera camera({}, standing[0].position, standing[0].heading);
    const Vec3 eye = camera.eye();
    for (int i = 0; i < 60; ++i) camera.Update(standing, kFrame);
    EXPECT_LT(Distance(camera.eye(), eye), 1e-6f);
}

}  // namespace
}  // namespace Orvane::Toppleyard::app
