#include "playback/FallRecording.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Orvane::Toppleyard {
namespace {

using Move = FallRecording::Move;

ty::Pose PoseAt(float x) {
    return {{x, 0, 0}, {0, 0, 0, 1}};
}

bool SameBits(const ty::Pose& a, const ty::Pose& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Three dominoes at x = 0, 1, 2; the last has no body.
FallRecording ThreeDominoes(std::size_t maxBytes = FallRecording::kMaxBytes) {
    FallRecording r(maxBytes);
    const std::vector<ty::Pose> start = {PoseAt(0), PoseAt(1), PoseAt(2)};
    const std::vector<std::uint8_t> hasBody = {1, 1, 0};
    r.Start(start, hasBody, 0.25f);
    return r;
}

TEST(FallRecording, KeepsOnlyPosesThatChangedAndStepsWhereSomethingMoved) {
    FallRecording r = ThreeDominoes();
    const std::size_t empty = r.bytes();
    EXPECT_EQ(empty, 3 * FallRecording::kBytesPerDomino);
    // Step 1: domino 0 moves, domino 1 is reported but has not moved.
    const Move step1[] = {{0, PoseAt(0.5f)}, {1, PoseAt(1)}};
    r.Record(1, step1);
    // Step 2: the same poses again (awake, at rest), and a tremble smaller than the
    // recording keeps: nothing kept.
    r.Record(2, step1);
    const Move tremble[] = {
        {0, {{0.5f + FallRecording::kKeepMetres * 0.5f, 0, 0}, {0, 0, 0, 1}}},
        {1, {{1, 0, 0}, ty::FromEuler({FallRecording::kKeepDegrees * 0.5f, 0, 0})}}};
    r.Record(2, tremble);
    // Step 3: a domino without a body, and one out of range: nothing kept.
    const Move step3[] = {{2, PoseAt(9)}, {7, PoseAt(9)}};
    r.Record(3, step3);
    // Step 5: both move.
    const Move step5[] = {{0, PoseAt(0.75f)}, {1, PoseAt(1.5f)}};
    r.Record(5, step5);
    EXPECT_EQ(r.movingSteps(), 2u);
    EXPECT_EQ(r.moves(), 3u);
    EXPECT_EQ(r.lastStep(), 5u);
    EXPECT_DOUBLE_EQ(r.lengthSeconds(), 1.25);
    EXPECT_EQ(r.bytes(),
              empty + 2 * FallRecording::kBytesPerMovingStep + 3 * FallRecording::kBytesPerMove);
    EXPECT_LE(r.allocatedBytes(), 2 * r.bytes() + 256 * FallRecording::kBytesPerMove +
                                      64 * FallRecording::kBytesPerMovingStep);
    // A step that does not come after the last is refused.
    const Move late[] = {{0, PoseAt(7)}};
    r.Record(4, late);
    EXPECT_EQ(r.moves(), 3u);
}

TEST(FallRecording, SeeksForwardAndBackToThePosesOfEachStep) {
    FallRecording r = ThreeDominoes();
    const Move step1[] = {{0, PoseAt(0.5f)}};
    const Move step3[] = {{1, PoseAt(1.5f)}};
    const Move step4[] = {{0, PoseAt(0.75f)}, {1, PoseAt(1.75f)}};
    r.Record(1, step1);
    r.Record(3, step3);
    r.Record(4, step4);
    struct Case {
        std::uint64_t step;
        float x0, x1;
        std::size_t changed;  // poses the seek changed, from the one before
    } cases[] = {
        {0, 0, 1, 0},    {2, 0.5f, 1, 1}, {3, 0.5f, 1.5f, 1},   {9, 0.75f, 1.75f, 2},
        {1, 0.5f, 1, 2}, {0, 0, 1, 1},    {4, 0.75f, 1.75f, 2}, {3, 0.5f, 1.5f, 2},
    };
    std::vector<std::size_t> changed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        r.SeekTo(c.step, changed);
        EXPECT_TRUE(SameBits(r.poses()[0], PoseAt(c.x0)));
        EXPECT_TRUE(SameBits(r.poses()[1], PoseAt(c.x1)));
        EXPECT_TRUE(SameBits(r.poses()[2], PoseAt(2)));
        EXPECT_EQ(changed.size(), c.changed);
    }
}

// The bound holds by the step: a step that would pass it is not kept, nor any after it.
TEST(FallRecording, StopsAtItsBoundWithWholeSteps) {
    const std::size_t bound = 3 * FallRecording::kBytesPerDomino +
                              2 * FallRecording::kBytesPerMovingStep +
                              3 * FallRecording::kBytesPerMove;
    FallRecording r = ThreeDominoes(bound);
    const Move two[] = {{0, PoseAt(0.1f)}, {1, PoseAt(1.1f)}};
    const Move one[] = {{0, PoseAt(0.2f)}};
    const Move twoMore[] = {{0, PoseAt(0.3f)}, {1, PoseAt(1.3f)}};
    r.Record(1, two);
    r.Record(2, twoMore);  // would need 4 moves: refused, and the recording is full
    EXPECT_TRUE(r.full());
    r.Record(3, one);  // would fit, but the recording ended
    EXPECT_EQ(r.movingSteps(), 1u);
    EXPECT_EQ(r.moves(), 2u);
    EXPECT_LE(r.bytes(), bound);
    EXPECT_EQ(r.lastStep(), 1u);
}

}  // namespace
}  // namespace Orvane::Toppleyard
