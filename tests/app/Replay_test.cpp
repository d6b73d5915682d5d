#include "app/Replay.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "harness/TrackSimulation.h"
#include "platform/Files.h"

namespace Orvane::Toppleyard::app {
namespace {

// The game's card counts topples once a real second, so 40 dominoes falling in under a
// second would show 0 and then 40. In the clip the card follows the topples as they are
// recorded: every frame shows the count of that frame, and it climbs through many values
// to the whole track.
TEST(ReplayRecording, TheCardCountsTheToppledAsTheyHappen) {
    const ty::TempFolder folder("ty-replay");
    ASSERT_FALSE(folder.path().empty());
    std::vector<ReplayFrame> frames;
    ReplayOptions options;
    options.width = 64;
    options.height = 64;
    options.fps = 30;
    options.mute = true;
    options.frameShown = [&frames](const ReplayFrame& f) { frames.push_back(f); };
    auto made = RecordReplay(StraightTrack(40), folder.path() + "/fall.mp4", options);
    ASSERT_TRUE(made.ok()) << made.error();
    ASSERT_EQ(made.value().toppled, 40);
    ASSERT_EQ(static_cast<std::int64_t>(frames.size()), made.value().frames);
    std::set<std::string> shown;
    for (const ReplayFrame& f : frames) {
        EXPECT_EQ(f.toppledLabel, std::to_string(f.toppled)) << "frame " << f.frame;
        shown.insert(f.toppledLabel);
    }
    EXPECT_GE(shown.size(), 8u);
    EXPECT_EQ(frames.back().toppledLabel, "40");
}

}  // namespace
}  // namespace Orvane::Toppleyard::app
