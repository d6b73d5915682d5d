// The fall's dynamics as its steps show them (playback/ChainPhysics): the wave of a straight
// run is not held to the physics step.

#include "playback/ChainPhysics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "harness/TrackSimulation.h"

namespace Orvane::Toppleyard {
namespace {

// The steps from one domino's topple to the next one's along a straight run, past the start.
std::vector<std::int64_t> ToppleIntervals(float pitch) {
    const TrackSimulation sim = SimulateLayout(StraightTrack(110, pitch), ChainOptions{});
    EXPECT_TRUE(sim.ok) << sim.error;
    std::vector<std::int64_t> out;
    const auto& steps = sim.report.toppleSteps;
    for (std::size_t i = 31; i < steps.size(); ++i) {
        if (steps[i] == ChainPhysics::kNever || steps[i - 1] == ChainPhysics::kNever) break;
        out.push_back(steps[i] - steps[i - 1]);
    }
    return out;
}

// In whole steps a domino strikes the next only at the end of a step: every interval
// between two topples was the same whole number of steps (12 at 40 mm) or two of them in
// turn (6 and 7 at 25 mm), and the wave ran at pitch / (interval * step), 2 to 3 % slower
// than the model of the domino wave (van Leeuwen 2010; bench/physics_wave_validation.cpp
// works it out). Struck within a step, the intervals vary and their mean gives the model's
// speed.
TEST(ChainPhysicsWave, ToppleIntervalsFollowTheModelNotTheStep) {
    struct Case {
        float pitch;
        double model;  // m/s, friction 0.2 between dominoes
    } cases[] = {{0.025f, 0.940}, {0.040f, 0.825}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        const std::vector<std::int64_t> intervals = ToppleIntervals(c.pitch);
        ASSERT_GE(intervals.size(), 70u);
        const auto [shortest, longest] = std::minmax_element(intervals.begin(), intervals.end());
        EXPECT_LT(*shortest, *longest);
        double sum = 0;
        for (std::int64_t n : intervals) sum += static_cast<double>(n);
        const double seconds = sum / static_cast<double>(intervals.size()) / 240.0;
        EXPECT_NEAR(c.pitch / seconds, c.model, 0.015 * c.model);
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard
