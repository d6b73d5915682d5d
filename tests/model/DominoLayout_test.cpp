#include "model/DominoLayout.h"

#include <gtest/gtest.h>

namespace Orvane::Toppleyard {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

Domino Record(Vec3 p, Quat r = Quat::Identity()) {
    Domino d;
    d.p = p;
    d.r = r;
    return d;
}

// A layout whose last record stands at (1, 0, 2), turned a quarter turn about +y so that
// its forward axis points along +x. Its storage is full, so adding must grow it.
class QuarterTurnedLayout : public ::testing::Test {
protected:
    QuarterTurnedLayout() {
        doc.layout = {Record({0, 0, 0}), Record({1, 0, 2}, ty::AngleAxis(90, Vec3::Up()))};
        doc.layout.shrink_to_fit();
    }
    const Domino& Last() const { return doc.layout[1]; }

    DominoLayout doc;
};

TEST_F(QuarterTurnedLayout, RunContinuesAlongTheLastRecordsForwardAxis) {
    const Quat lastRotation = Last().r;
    doc.Add({Record({0, 0, 0.019f})});

    ASSERT_EQ(doc.layout.size(), 3u);
    const Domino& added = doc.layout[2];
    ExpectNear(added.p, {1.019f, 0, 2});
    EXPECT_FLOAT_EQ(added.r.x, lastRotation.x);
    EXPECT_FLOAT_EQ(added.r.y, lastRotation.y);
    EXPECT_FLOAT_EQ(added.r.z, lastRotation.z);
    EXPECT_FLOAT_EQ(added.r.w, lastRotation.w);
}

TEST_F(QuarterTurnedLayout, EveryRecordOfARunIsPlacedRelativeToTheSameLastRecord) {
    // The first record is turned: were the others placed relative to it, they would leave
    // the line along +x.
    Domino first = Record({0, 0, 0.019f}, ty::AngleAxis(40, Vec3::Up()));
    first.cI = 7;
    first.cM = ColorMode::FLOW;
    first.isPlaced = true;
    doc.Add({first, Record({0, 0, 0.038f}), Record({0, 0, 0.057f})});

    ASSERT_EQ(doc.layout.size(), 5u);
    ExpectNear(doc.layout[2].p, {1.019f, 0, 2});
    ExpectNear(doc.layout[3].p, {1.038f, 0, 2});
    ExpectNear(doc.layout[4].p, {1.057f, 0, 2});
    ExpectNear(ty::Rotate(doc.layout[4].r, Vec3::Forward()), {1, 0, 0});
    EXPECT_EQ(doc.layout[2].cI, 7);
    EXPECT_EQ(doc.layout[2].cM, ColorMode::FLOW);
    EXPECT_TRUE(doc.layout[2].isPlaced);
}

TEST_F(QuarterTurnedLayout, RunRotationIsAppliedBeforeTheLastRecordsRotation) {
    // Tipped forward about +x in run space: its forward axis points down, whatever the
    // heading of the track. Composed the other way round it would point along +x.
    doc.Add({Record({0, 0, 0.019f}, ty::AngleAxis(90, Vec3::Right()))});
    ExpectNear(ty::Rotate(doc.layout.back().r, Vec3::Forward()), {0, -1, 0});
}

TEST_F(QuarterTurnedLayout, EmptyRunChangesNothing) {
    const DominoLayout before = doc;
    doc.Add({});
    EXPECT_EQ(doc, before);
}

TEST_F(QuarterTurnedLayout, RunIsTakenOver) {
    std::vector<Domino> run = {Record({0, 0, 0.019f}), Record({0, 0, 0.038f})};
    doc.Add(std::move(run));
    // The moved-from run is what is checked.
    // NOLINTNEXTLINE(bugprone-use-after-move)
    EXPECT_TRUE(run.empty());
    EXPECT_EQ(doc.layout.size(), 4u);
}

TEST(DominoLayoutAdd, OnAnEmptyLayoutAppendsTheRunAsItIs) {
    const std::vector<Domino> run = {Record({0, 0, 0.019f}, ty::AngleAxis(30, Vec3::Up())),
                                     Record({-0.0f, 1, 2})};
    DominoLayout doc;
    doc.Add(std::vector<Domino>(run));
    EXPECT_EQ(doc.layout, run);
}

// A branch: the run is placed by the chosen record's pose and still appended at the end.
TEST_F(QuarterTurnedLayout, AddFromPlacesTheRunByTheChosenRecordAndAppendsIt) {
    doc.AddFrom(0, {Record({0, 0, 0.019f})});
    ASSERT_EQ(doc.layout.size(), 3u);
    ExpectNear(doc.layout[2].p, {0, 0, 0.019f});
    doc.AddFrom(1, {Record({0, 0, 0.019f})});
    ExpectNear(doc.layout[3].p, {1.019f, 0, 2});
    // Past the end is the last record (the one just appended, still turned along +x).
    doc.AddFrom(99, {Record({0, 0, 0.019f})});
    ExpectNear(doc.layout[4].p, {1.038f, 0, 2});
}

TEST(DominoLayoutRemove, RemovesTheGivenRecordsAndKeepsTheOthersInOrder) {
    const struct {
        std::vector<std::size_t> indices;
        std::vector<float> left;  // the z of the records left
        std::size_t removed;
    } cases[] = {
        {{2}, {0, 1, 3, 4}, 1},    {{4, 0}, {1, 2, 3}, 2},   {{1, 1, 3}, {0, 2, 4}, 2},
        {{7, 4}, {0, 1, 2, 3}, 1}, {{}, {0, 1, 2, 3, 4}, 0}, {{0, 1, 2, 3, 4}, {}, 5},
    };
    for (const auto& c : cases) {
        DominoLayout doc;
        for (int i = 0; i < 5; ++i) doc.layout.push_back(Record({0, 0, static_cast<float>(i)}));
        EXPECT_EQ(doc.Remove(c.indices), c.removed);
        ASSERT_EQ(doc.layout.size(), c.left.size());
        for (std::size_t i = 0; i < c.left.size(); ++i) EXPECT_EQ(doc.layout[i].p.z, c.left[i]);
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard
