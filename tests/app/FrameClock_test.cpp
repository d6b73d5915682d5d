#include "app/FrameClock.h"

#include <gtest/gtest.h>

namespace Orvane::Toppleyard::app::testing {

namespace {

// Each frame is the time since the last one, within bounds; the first is a fixed step.
TEST(FrameClock, AFrameIsTheTimeSinceTheLastWithinBounds) {
    FrameClock clock;
    EXPECT_EQ(clock.Next(100.0), FrameClock::kFixedFrameSeconds);
    EXPECT_FLOAT_EQ(clock.Next(100.02), 0.02f);
    EXPECT_EQ(clock.Next(100.02), FrameClock::kMinFrameSeconds);
    EXPECT_EQ(clock.Next(103.0), FrameClock::kMaxFrameSeconds) << "a stall is no huge step";
    FrameClock fixed(true);
    fixed.Next(1.0);
    EXPECT_EQ(fixed.Next(1.5), FrameClock::kFixedFrameSeconds);
}

// A hidden page: while paused no frame runs, and the first frame after takes a fixed
// step, not the time spent away (not even as much of it as a stall would get).
TEST(FrameClock, TheTimeWhilePausedBelongsToNoFrame) {
    FrameClock clock;
    clock.Next(10.0);
    clock.Next(10.016);
    clock.Pause();
    clock.Pause();
    EXPECT_TRUE(clock.paused());
    EXPECT_EQ(clock.Next(11.0), 0.0f);
    EXPECT_EQ(clock.Next(40.0), 0.0f);
    clock.Resume();
    clock.Resume();
    EXPECT_FALSE(clock.paused());
    EXPECT_EQ(clock.Next(70.0), FrameClock::kFixedFrameSeconds);
    EXPECT_FLOAT_EQ(clock.Next(70.03), 0.03f);
}

}  // namespace

}  // namespace Orvane::Toppleyard::app::testing
