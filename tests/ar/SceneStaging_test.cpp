// Setting the board down, moving and adjusting it, the floor cursor and the
// placement marker, in the authored scene.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "ar/Cursor.h"
#include "ar/CursorInfo.h"
#include "ar/UIWorldSpace.h"
#include "board/DominoPlacer.h"
#include "harness/StateDump.h"
#include "platform/Render.h"
#include "tests/GameTestKit.h"
#include "tools/SplineTemplates.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard {
namespace {

// The kit's game with the staging moves these cases share: controls by
// path, seconds of frames, and the start-up up to the placed board.
struct StagingRig : testing::TestGame {
    ty::Object& holder() { return *controller().sceneHolder; }
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }
    void Press(const std::string& path) {
        ty::ui::Element* e = Control(path);
        ASSERT_NE(e, nullptr) << path;
        EXPECT_EQ(ty::ui::Press(*e), ty::ui::PressOutcome::Done) << path;
    }
    void Down(const std::string& path) {
        ty::ui::Element* e = Control(path);
        ASSERT_NE(e, nullptr) << path;
        EXPECT_EQ(ty::ui::PointerDown(*e), ty::ui::PressOutcome::Done) << path;
    }
    void Up(const std::string& path) {
        ty::ui::Element* e = Control(path);
        ASSERT_NE(e, nullptr) << path;
        EXPECT_EQ(ty::ui::PointerUp(*e), ty::ui::PressOutcome::Done) << path;
    }
    // The phone on the floor ahead: the start-up finds the plane and begins
    // the first move; the board is placed where the phone looks.
    void StartAndPlace(ty::Vec3 eye = {0, 1.35f, -1.2f}, ty::Vec3 at = {0, 0, 0.3f}) {
        game().SetCamera(eye, at);
        Seconds(3.0f);
        ASSERT_TRUE(Visible("placeScene/placeSceneBtn"));
        Press("placeScene/placeSceneBtn");
        Frames(2);
    }
};

void ExpectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(PlaceScene, BoardFacesStraightAwayFromTheCameraOnEverySide) {
    struct Case {
        const char* name;
        Vec3 eye, at;
        Vec3 forward;  // expected: horizontal, away from the camera
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {"south", {0, 1.4f, -1.5f}, {0, 0, 0.3f}, {0, 0, 1}},
        {"north", {0, 1.4f, 2.0f}, {0, 0, 0.5f}, {0, 0, -1}},
        {"east", {2.6f, 1.4f, -0.5f}, {0.8f, 0, -0.5f}, {-1, 0, 0}},
        {"west", {-2.4f, 1.4f, -0.3f}, {-0.6f, 0, -0.3f}, {1, 0, 0}},
        {"south-west, low", {-1.5f, 0.5f, -1.7f}, {-0.3f, 0, -0.5f}, {d, 0, d}},
    };
    StagingRig rig;
    rig.StartAndPlace();
    for (const Case& c : cases) {
        rig.ar().MarkSeen(c.at, 0.5f);
        rig.game().SetCamera(c.eye, c.at);
        rig.controller().PlaceScene();
        const ty::Object& h = rig.holder();
        ExpectNear(h.position(), c.at, 2e-3f, c.name);
        ExpectNear(h.forward(), c.forward, 1e-4f, c.name);
        ExpectNear(h.up(), {0, 1, 0}, 1e-4f, c.name);
        // The forward axis points at the camera mirrored through the hit point.
        const Vec3 p = h.position();
        const Vec3 target{2 * p.x - c.eye.x, p.y, 2 * p.z - c.eye.z};
        ExpectNear(h.forward(), Normalize(target - p), 1e-5f, c.name);
    }
}

TEST(PlaceScene, WithoutAPlaneUnderTheCentreTheBoardStays) {
    StagingRig rig;
    rig.StartAndPlace();
    const Vec3 pos = rig.holder().position();
    const Quat rot = rig.holder().rotation();
    rig.game().SetCamera({0, 1.4f, -1.2f}, {0, 2.6f, 1.0f});  // the ceiling
    rig.controller().PlaceScene();
    EXPECT_EQ(rig.holder().position(), pos);
    EXPECT_EQ(rig.holder().rotation(), rot);
}

// A move from the top bar, aimed somewhere new, then ended by `finish`.
void MoveTo(StagingRig& rig, Vec3 eye, Vec3 at, const char* finish) {
    rig.Press("topBar/moveSceneBtn");
    rig.Frames(1);
    EXPECT_TRUE(rig.Visible("placeScene/cancelPlaceSceneBtn"));
    rig.ar().MarkSeen(at, 0.6f);
    rig.game().SetCamera(eye, at);
    rig.Frames(3);
    ExpectNear(rig.holder().position(), at, 2e-3f, "following the view");
    rig.Press(finish);
    rig.Frames(1);
}

TEST(SceneMove, CancelRestoresThePoseTheMoveStartedFrom) {
    StagingRig rig;
    rig.StartAndPlace();
    const Vec3 firstPos = rig.holder().position();
    const Quat firstRot = rig.holder().rotation();

    MoveTo(rig, {1.0f, 1.3f, -1.6f}, {-0.5f, 0, -0.2f}, "placeScene/cancelPlaceSceneBtn");
    EXPECT_EQ(rig.holder().position(), firstPos);
    EXPECT_EQ(rig.holder().rotation(), firstRot);

    // After a completed move, cancel goes back to that move's pose.
    MoveTo(rig, {1.0f, 1.3f, -1.6f}, {-0.5f, 0, -0.2f}, "placeScene/placeSceneBtn");
    const Vec3 placedPos = rig.holder().position();
    const Quat placedRot = rig.holder().rotation();
    EXPECT_NE(placedPos, firstPos);
    MoveTo(rig, {-1.0f, 1.3f, -1.6f}, {0.6f, 0, 0.4f}, "placeScene/cancelPlaceSceneBtn");
    EXPECT_EQ(rig.holder().position(), placedPos);
    EXPECT_EQ(rig.holder().rotation(), placedRot);
    EXPECT_TRUE(rig.Visible("topBar/moveSceneBtn"));
}

TEST(AdjustScene, HeldScreenMovesTheBoardByTheCursorsMoveOnAllAxes) {
    StagingRig rig;
    rig.StartAndPlace();
    rig.ar().MarkSeen({0, 0, 0.5f}, 1.5f);
    rig.Press("topBar/adjustSceneBtn");
    rig.Frames(1);
    auto dump = StateDump(rig.game());
    EXPECT_TRUE(FindInDump(dump, "panels.adjust")->get<bool>());
    EXPECT_FALSE(FindInDump(dump, "panels.topBar")->get<bool>());

    const Vec3 start = rig.holder().position();
    const Quat rot = rig.holder().rotation();
    CursorInfo& info = *rig.controller().cursorInfo;
    // Aiming the phone elsewhere while holding drags the board along.
    rig.Down("adjust/screen");
    const Vec3 cursorStart = info.floorCursorPosition;
    rig.game().SetCamera({0, 1.35f, -1.2f}, {0.3f, 0, 0.6f});
    rig.Frames(2);
    ExpectNear(info.floorCursorPosition, {0.3f, 0, 0.6f}, 2e-3f, "cursor");
    EXPECT_EQ(rig.holder().position(), start + (info.floorCursorPosition - cursorStart));

    // A change of the cursor's height lifts the board by as much.
    rig.world().FindObjectOfType<Cursor>()->SetEnabled(false);
    const Vec3 raised = info.floorCursorPosition + Vec3{0.05f, 0.12f, -0.03f};
    info.floorCursorPosition = raised;
    rig.Frames(1);
    EXPECT_EQ(rig.holder().position(), start + (raised - cursorStart));
    EXPECT_EQ(rig.holder().rotation(), rot);

    // Released, the board stays; the cursor no longer moves it.
    rig.Up("adjust/screen");
    const Vec3 released = rig.holder().position();
    info.floorCursorPosition = {2, 0, 2};
    rig.Frames(1);
    EXPECT_EQ(rig.holder().position(), released);

    rig.Press("adjust/done");
    rig.Frames(1);
    dump = StateDump(rig.game());
    EXPECT_FALSE(FindInDump(dump, "panels.adjust")->get<bool>());
    EXPECT_TRUE(FindInDump(dump, "panels.topBar")->get<bool>());
    EXPECT_EQ(rig.Control("adjust/screen"), nullptr);
}

// The centre of the view resting on the track: the line of sight goes
// through the dominoes to the floor, so the cursor stays shown and the floor
// point is the real one when a press of the adjust screen turns the dominoes
// into previews. Pressed and released without moving the phone, the board
// stays where it was.
TEST(AdjustScene, APressWithTheCentreOnTheTrackLeavesTheBoardWhereItWas) {
    StagingRig rig;
    ASSERT_TRUE(rig.PlaceBoard());
    DominoPlacer& board = rig.board();
    const Vec3 eye{0.1f, 1.35f, -1.2f};
    auto aimAt = [&](std::size_t domino) {
        ASSERT_LT(domino, board.dominoObjects.size());
        const Vec3 face =
            board.dominoObjects[domino]->position() + Vec3{0, kDominoSize.height / 2, 0};
        rig.game().SetCamera(eye, face);
        rig.Frames(2);
    };
    auto position = [&] {
        auto dump = StateDump(rig.game());
        return FindInDump(dump, "scene.position")->get<std::array<float, 3>>();
    };

    aimAt(0);  // the start domino, just set down
    EXPECT_TRUE(rig.Run("expect cursor.shown == true"));
    ASSERT_TRUE(rig.Run(R"(
        press addDominoBtn/open
        toggle segments/STRAIGHT on
        frames 2
        press tool/confirm
        wait 1
        press tool/done
        frames 2
    )"));
    aimAt(6);
    const auto before = position();
    ASSERT_TRUE(rig.Run(R"(
        press topBar/adjustSceneBtn
        frames 5
        down adjust/screen
        frames 5
        up adjust/screen
        frames 2
    )"));
    const auto after = position();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(after[i], before[i], 1e-4f) << "axis " << i;
    EXPECT_TRUE(rig.Run("expect cursor.shown == true"));
}

TEST(FloorCursor, HidesOverFurnitureAndComesBackOnTheFloor) {
    StagingRig rig;
    Cursor& cursor = *rig.world().FindObjectOfType<Cursor>();
    CursorInfo& info = *rig.controller().cursorInfo;
    auto shown = [&] { return FindInDump(StateDump(rig.game()), "cursor.shown")->get<bool>(); };

    rig.game().SetCamera({0, 1.35f, -1.2f}, {0.2f, 0, 0.5f});
    rig.Frames(1);
    EXPECT_TRUE(shown());
    ExpectNear(info.floorCursorPosition, {0.2f, 0, 0.5f}, 1e-3f, "floor");
    ExpectNear(cursor.object().position(), info.floorCursorPosition, 1e-6f, "cursor object");

    // Above the horizon nothing is hit: everything holds.
    rig.game().SetCamera({0, 1.35f, -1.2f}, {0, 2.6f, 1.0f});
    rig.Frames(1);
    EXPECT_TRUE(shown());
    ExpectNear(info.floorCursorPosition, {0.2f, 0, 0.5f}, 1e-3f, "holding");

    // The sofa's seat: hidden, and the floor point is not moved onto it.
    rig.game().SetCamera({0.4f, 1.4f, 0.8f}, {0.4f, 0.45f, 2.5f});
    rig.Frames(1);
    EXPECT_FALSE(shown());
    ExpectNear(info.floorCursorPosition, {0.2f, 0, 0.5f}, 1e-3f, "after the sofa");

    // Back on the floor: shown again, following.
    rig.game().SetCamera({0, 1.35f, -1.2f}, {-0.4f, 0, 0.2f});
    rig.Frames(1);
    EXPECT_TRUE(shown());
    ExpectNear(info.floorCursorPosition, {-0.4f, 0, 0.2f}, 1e-3f, "following again");
    ExpectNear(cursor.object().position(), info.floorCursorPosition, 1e-6f, "cursor object");
}

TEST(FloorCursor, AFloorBeyondTenMetresIsNotFound) {
    StagingRig rig;
    CursorInfo& info = *rig.controller().cursorInfo;
    rig.game().SetCamera({0, 1.35f, -1.2f}, {0, 0, 0.3f});
    rig.Frames(1);
    const Vec3 near = info.floorCursorPosition;
    // A grazing line of sight meets the floor about 13 m away.
    rig.game().SetCamera({0, 1.35f, -1.2f}, {0, 0, 12.0f});
    rig.Frames(1);
    EXPECT_EQ(info.floorCursorPosition, near);
}

TEST(PlacementMarker, SitsOnTheLastDominoAndHidesWhileAToolIsOpen) {
    StagingRig rig;
    UIWorldSpace& marker = *rig.controller().uiWorld;
    rig.game().SetCamera({0, 1.35f, -1.2f}, {0, 2.6f, 1.0f});  // no plane: the scan goes on
    rig.Seconds(2.5f);
    EXPECT_TRUE(rig.controller().waitingForPoint);
    EXPECT_FALSE(FindInDump(StateDump(rig.game()), "marker.shown")->get<bool>());

    rig.StartAndPlace();
    DominoPlacer& board = *rig.controller().placer;
    ASSERT_NE(marker.placementClone, nullptr);
    EXPECT_TRUE(FindInDump(StateDump(rig.game()), "marker.shown")->get<bool>());
    ExpectNear(marker.placementClone->position(), board.GetLastDomPosition(true), 1e-5f, "start");

    ToolManager& tool = *rig.controller().tool;
    tool.SetMode(ToolMode::STRAIGHT);
    rig.Frames(1);
    EXPECT_FALSE(FindInDump(StateDump(rig.game()), "marker.shown")->get<bool>());
    EXPECT_FALSE(marker.placementClone->activeSelf());

    // A run appended while the tool is open; closing it shows the marker at the new end.
    const Vec3 before = board.GetLastDomPosition(true);
    board.ConfirmSpline(rig.controller().templates->straight1);
    rig.Frames(1);
    EXPECT_FALSE(marker.placementShowing);
    tool.SetMode(ToolMode::NONE);
    rig.Frames(1);
    EXPECT_TRUE(marker.placementShowing);
    const Vec3 end = board.GetLastDomPosition(true);
    EXPECT_GT(Length(end - before), 0.1f);
    ExpectNear(marker.placementClone->position(), end, 1e-5f, "new end");
    const Quat r = marker.placementClone->rotation();
    const Quat e = board.GetLastDomRotation(true);
    EXPECT_NEAR(std::fabs(Dot(r, e)), 1.0f, 1e-5f);
}

TEST(StartSequence, APlaneFoundAtOnceStillWaitsAFrameAndASecond) {
    StagingRig rig;
    rig.ar().MarkSeen({0, 0, 0.3f}, 1.0f);  // the floor ahead is known from the start
    auto placing = [&] {
        return FindInDump(StateDump(rig.game()), "panels.placeScene")->get<bool>();
    };
    double scanShownAt = -1, moveAt = -1;
    for (int i = 0; i < 240 && moveAt < 0; ++i) {
        rig.Frames(1);
        const double t = rig.world().time().gameTime;
        if (scanShownAt < 0 && FindInDump(StateDump(rig.game()), "panels.scanning")->get<bool>()) {
            scanShownAt = t;
        }
        if (placing()) moveAt = t;
    }
    EXPECT_GE(scanShownAt, 1.0);
    EXPECT_LT(scanShownAt, 1.0 + 1.5 / 60);
    EXPECT_FALSE(rig.controller().waitingForPoint);
    // One frame for the poll, then one more second.
    EXPECT_GE(moveAt, scanShownAt + 1.0 + 0.5 / 60);
    EXPECT_LT(moveAt, scanShownAt + 1.0 + 2.5 / 60);
}

TEST(ScreenSleep, IsSwitchedOffAtStart) {
    StagingRig rig;
    rig.Frames(1);
    EXPECT_EQ(rig.world().screen().sleepTimeout, ty::Screen::kNeverSleep);
}

}  // namespace
}  // namespace Orvane::Toppleyard
