#include "app/ReplayFollow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/DominoPlacer.h"
#include "harness/TrackSimulation.h"
#include "model/LayoutText.h"
#include "platform/Render.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard::app {
namespace {

using Orvane::Toppleyard::testing::TestGame;

ty::Pose CameraPose(TestGame& g) {
    const ty::Object& eye = g.game().content().camera->object();
    return {eye.position(), eye.rotation()};
}

bool SameBits(const ty::Pose& a, const ty::Pose& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void PlayARun(TestGame& g) {
    ASSERT_TRUE(g.PlaceBoard());
    g.board().LoadTrackCallback(WriteLayoutText(StraightTrack(40)).value());
    ASSERT_TRUE(g.Run("until board.objects == 40 10\nframes 2\npress playbtn/play"));
    ASSERT_TRUE(g.Run("until board.toppled == 40 30\nwait 1"));
}

// With the follow toggle on, the replay moves the room's camera with the wave, the
// clip's camera over the first dominoes at the knock and down the track as they fall;
// when the follow ends the camera is where the player held it, exactly.
TEST(ReplayFollow, TheCameraFollowsTheWaveAndComesBack) {
    TestGame g;
    InstallReplayFollow(g.game());
    PlayARun(g);
    const ty::Pose held = CameraPose(g);
    ASSERT_TRUE(g.Run("press playback/replay\ntoggle replay/follow on\nframes 1"));
    const ty::Pose atKnock = CameraPose(g);
    EXPECT_FALSE(SameBits(atKnock, held));
    const Vec3 first = g.board().dominoObjects.front()->position();
    const Vec3 last = g.board().dominoObjects.back()->position();
    // How far along the track a point is, 0 at its first domino and 1 at its last.
    const Vec3 along = last - first;
    auto share = [&](Vec3 p) { return Dot(p - first, along) / Dot(along, along); };
    // Behind the start of the track, looking along it.
    EXPECT_LT(share(atKnock.position), 0.2f);
    ASSERT_TRUE(g.Run("slide timescale/slider 2\nwait 3"));
    const ty::Pose later = CameraPose(g);
    EXPECT_GT(share(later.position) - share(atKnock.position), 0.5f) << "it went down the track";
    ASSERT_TRUE(g.Run("toggle replay/follow off\nframes 1"));
    EXPECT_TRUE(SameBits(CameraPose(g), held)) << "back where the player held it";

    // Stop ends a followed replay with the camera back too.
    ASSERT_TRUE(g.Run("press playback/replay\ntoggle replay/follow on\nwait 0.5"));
    EXPECT_FALSE(SameBits(CameraPose(g), held));
    ASSERT_TRUE(g.Run("press playback/stop\nframes 2"));
    EXPECT_TRUE(SameBits(CameraPose(g), held));
}

// Without the follow toggle the replay leaves the camera alone.
TEST(ReplayFollow, OffTheCameraStaysWhereItIs) {
    TestGame g;
    InstallReplayFollow(g.game());
    PlayARun(g);
    const ty::Pose held = CameraPose(g);
    ASSERT_TRUE(g.Run("press playback/replay\nwait 1"));
    EXPECT_TRUE(g.Get<bool>("replay.running"));
    EXPECT_TRUE(SameBits(CameraPose(g), held));
}

}  // namespace
}  // namespace Orvane::Toppleyard::app
