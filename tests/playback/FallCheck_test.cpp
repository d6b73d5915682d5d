// The "will it fall?" check, the fall it runs ahead of play, and play running the same.

#include "playback/FallCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/GameTestKit.h"
#include "tools/DominoPatterns.h"
#include "tools/SplineTemplates.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

// A run of `count` dominoes going on from the last record, each turned by
// `turnDegrees` from the one before, at the board's spacing.
std::vector<Domino> Arc(int count, float turnDegrees) {
    std::vector<Domino> run;
    Vec3 p{0, 0, 0};
    float heading = 0;
    for (int i = 0; i < count; ++i) {
        heading += turnDegrees;
        const float rad = heading * ty::kDegToRad;
        p = p + Vec3{std::sin(rad), 0, std::cos(rad)} * 0.019f;
        Domino d;
        d.p = p;
        d.r = ty::AngleAxis(heading, Vec3::Up());
        run.push_back(d);
    }
    return run;
}

// A straight run of `count` from `start` heading `degrees` about the up axis (0: +z), 0.019 m
// apart, in world coordinates.
std::vector<Domino> WorldRun(Vec3 start, float degrees, int count) {
    std::vector<Domino> run;
    const Quat r = ty::AngleAxis(degrees, Vec3::Up());
    for (int i = 0; i < count; ++i) {
        Domino d;
        d.p = start + ty::Rotate(r, Vec3{0, 0, 0.019f * static_cast<float>(i)});
        d.r = r;
        run.push_back(d);
    }
    return run;
}

// Records laid in world coordinates, put on the board where they stand in the room.
DominoLayout OnBoardAt(const ty::Object& board, const std::vector<Domino>& world) {
    DominoLayout layout;
    for (Domino d : world) {
        d.p = board.InverseTransformPoint(d.p);
        d.r = ty::Inverse(board.rotation()) * d.r;
        layout.layout.push_back(d);
    }
    return layout;
}

// After the first domino, a tight turn: a half turn of `radius` along the path (five
// dominoes turning 36 degrees each) between two straight runs, 18 dominoes in all.
std::vector<Domino> TightHalfTurn(float radius) {
    std::vector<Domino> run;
    Vec3 p{0, 0, 0};
    float heading = 0;
    auto add = [&](float turn, float step) {
        heading += turn;
        const float rad = heading * ty::kDegToRad;
        p = p + Vec3{std::sin(rad), 0, std::cos(rad)} * step;
        Domino d;
        d.p = p;
        d.r = ty::AngleAxis(heading, Vec3::Up());
        run.push_back(d);
    };
    const float chord = 2 * radius * std::sin(18 * ty::kDegToRad);
    for (int i = 0; i < 6; ++i) add(0, 0.019f);
    for (int i = 0; i < 5; ++i) add(36, chord);
    for (int i = 0; i < 6; ++i) add(0, 0.019f);
    return run;
}

struct TrackCase {
    const char* name;
    bool stalls;  // what the track is built to do
};
void PrintTo(const TrackCase& c, std::ostream* os) {
    *os << c.name;
}

// The tracks the check and play are held to: a straight run of 20 and, after it, a shape,
// then another straight run; or, for the tight turn and the furniture, the run alone.
DominoLayout BuildTrack(TestGame& g, const std::string& name) {
    SceneController& hub = g.controller();
    SplineTemplates& t = *hub.templates;
    const ty::Object& board = g.board().object();
    // The coffee table's legs stand at x 1.575..1.625 and 2.375..2.425, z 0.725..0.775 and
    // 1.225..1.275, its top 0.395 m above the floor.
    if (name == "intoACoffeeTableLeg") return OnBoardAt(board, WorldRun({1.1f, 0, 0.75f}, 90, 40));
    if (name == "underTheCoffeeTable") return OnBoardAt(board, WorldRun({1.2f, 0, 1.0f}, 90, 70));
    // Three dominoes turning 60 degrees each, 19 mm apart: some fall over sideways.
    if (name == "threeDominoHalfTurn") {
        DominoLayout layout = StraightTrack(7);
        layout.Add(Arc(3, 60));
        return layout;
    }
    if (name == "halfTurnOf15mm" || name == "halfTurnOf18mm") {
        DominoLayout layout = StraightTrack(1);
        layout.Add(TightHalfTurn(name == "halfTurnOf15mm" ? 0.015f : 0.018f));
        return layout;
    }
    DominoLayout layout = StraightTrack(20);
    auto preset = [&](ty::SplineUser* s) { layout.Add(hub.patterns->GetSpline(*s)); };
    if (name == "straight") preset(t.straight1);
    if (name == "curveRightTiny") preset(t.curveRightTiny);
    if (name == "curveLeftTiny") preset(t.curveLeftTiny);
    if (name == "curveRightSm") preset(t.curveRightSm);
    if (name == "curveLeftSm") preset(t.curveLeftSm);
    if (name == "curveRight") preset(t.curveRight);
    if (name == "curveLeft") preset(t.curveLeft);
    if (name == "diamond") layout.Add(hub.patterns->GetDiamond(10, false));
    if (name == "gap") {
        for (std::size_t i = 12; i < layout.layout.size(); ++i) layout.layout[i].p.z += 0.06f;
    }
    if (name == "tooTightCurve") layout.Add(Arc(10, 75));
    layout.Add(hub.patterns->GetSpline(*t.straight1));
    return layout;
}

// The board opened with `layout` through the open flow, every domino standing.
void Open(TestGame& g, DominoLayout layout) {
    const auto count = layout.layout.size();
    g.board().LoadTrackCallback(std::move(layout));
    ASSERT_TRUE(g.Run("until board.objects == " + std::to_string(count) + " 10\nframes 2"));
}

// The check of the board through its button, to its verdict.
ChainResult Check(TestGame& g) {
    EXPECT_TRUE(
        g.Run("press playbtn/check\nexpect check.running == true\n"
              "until check.running == false 120"));
    auto* check = g.world().FindObjectOfType<FallCheck>();
    EXPECT_NE(check, nullptr);
    if (!check || !check->result()) {
        ADD_FAILURE() << "no verdict";
        return {};
    }
    return *check->result();
}

// How play is driven through the controls: frames of `frame` real seconds, the time-scale
// slider at `scale` before the play button, and, from frame `pauseAt` on (when above 0),
// the pause button held down for `pauseFrames` frames.
struct Drive {
    const char* name;
    float frame = 1.0f / 60;
    float scale = 1;
    int pauseAt = 0;
    int pauseFrames = 0;
};

// What play did: the step of its fall after which each domino toppled and froze (steps of
// kNever ignored past `steps`), the steps its fall ran, the board's count and each
// domino's own `toppled`.
struct Played {
    std::vector<std::int64_t> topples, freezes;
    std::uint64_t steps = 0;
    int32_t counted = 0;
    std::vector<bool> seen;
};

// Plays the board through the play button, driven as `drive` says, until its fall has run
// at least `steps` steps; then lets the count's watch look once more (1.2 real seconds).
Played Play(TestGame& g, const Drive& drive, std::uint64_t steps) {
    Played out;
    if (drive.scale != 1) {
        EXPECT_TRUE(g.Run("slide timescale/slider " + std::to_string(drive.scale)));
        EXPECT_FLOAT_EQ(g.Get<float>("time.scale"), drive.scale);
    }
    EXPECT_TRUE(g.Run("press playbtn/play"));
    // Dominoes inside ones before them are told of first; the player reads it and goes on.
    if (!g.Dump()["notification"].is_null()) {
        EXPECT_TRUE(g.Run("press notification/OK"));
    }
    const ChainPhysics* fall = g.board().Fall();
    if (!fall) {
        ADD_FAILURE() << "play made no fall";
        return out;
    }
    int frame = 0;
    const auto pause = [&]() {
        if (drive.pauseAt > 0 && frame == drive.pauseAt) {
            EXPECT_TRUE(g.Run("press playback/pause"));
            const std::uint64_t at = fall->steps();
            g.Frames(drive.pauseFrames, drive.frame);
            EXPECT_EQ(fall->steps(), at) << "no step while paused";
            EXPECT_TRUE(g.Run("press playback/pause"));
        }
    };
    while (fall->steps() < steps && frame < 100000) {
        pause();
        g.Frames(1, drive.frame);
        ++frame;
    }
    g.Frames(static_cast<int>(std::ceil(1.2f / drive.frame)), drive.frame);
    EXPECT_EQ(g.board().Fall(), fall) << "the fall runs until the dominoes are sent home";
    out.topples = fall->toppleSteps();
    out.freezes = fall->freezeSteps();
    out.steps = fall->steps();
    out.counted = g.board().toppledCount;
    for (std::size_t i = 0; i < g.board().dominoObjects.size(); ++i)
        out.seen.push_back(g.behaviour(i)->toppled);
    return out;
}

// A step of a domino's topple or freeze as seen up to step `upTo`.
std::int64_t SeenBy(std::int64_t step, std::uint64_t upTo) {
    return step != ChainPhysics::kNever && static_cast<std::uint64_t>(step) <= upTo
               ? step
               : ChainPhysics::kNever;
}

class CheckAndPlay : public ::testing::TestWithParam<TrackCase> {};

std::string TrackName(const ::testing::TestParamInfo<TrackCase>& track) {
    return track.param.name;
}

// The check's verdict is what play does, domino for domino and step for step: the same
// dominoes topple, after the same step of the fall, in the same order, and freeze after
// the same step, whether play runs at 60 fps, at 30 or 144, in slow motion or paused on
// the way; and the count the player sees is of those same dominoes.
TEST_P(CheckAndPlay, AgreeOnEveryDominosToppleAndFreezeStep) {
    const TrackCase& c = GetParam();
    const Drive drives[] = {
        {"60 fps"},
        {"30 fps", 1.0f / 30},
        {"144 fps", 1.0f / 144},
        {"slow motion", 1.0f / 60, 0.3f},
        {"paused on the way", 1.0f / 60, 1, 20, 90},
    };
    std::vector<std::int64_t> firstCheck;
    for (const Drive& drive : drives) {
        SCOPED_TRACE(drive.name);
        TestGame g;
        ASSERT_TRUE(g.PlaceBoard());
        Open(g, BuildTrack(g, c.name));
        const auto total = static_cast<std::size_t>(g.board().GetDominoCount());
        const ChainResult checked = Check(g);
        ASSERT_EQ(checked.toppleSteps.size(), total);
        EXPECT_EQ(checked.stalled, c.stalls) << checked.toppled << " of " << total << " fell";
        // The check leaves the board alone.
        EXPECT_EQ(g.board().toppledCount, 0);
        EXPECT_EQ(g.board().Fall(), nullptr);
        if (firstCheck.empty()) firstCheck = checked.toppleSteps;
        EXPECT_EQ(checked.toppleSteps, firstCheck) << "the same board, the same check";

        const Played played = Play(g, drive, checked.physicsSteps);
        ASSERT_EQ(played.topples.size(), total);
        EXPECT_EQ(played.topples, checked.toppleSteps);
        for (std::size_t i = 0; i < total; ++i) {
            EXPECT_EQ(SeenBy(played.freezes[i], checked.physicsSteps), checked.freezeSteps[i])
                << "domino " << i << " froze";
            EXPECT_EQ(played.seen[i], checked.toppleSteps[i] != ChainPhysics::kNever)
                << "domino " << i << " counted";
        }
        EXPECT_EQ(played.counted, checked.toppled);
        // The order of the topples, step by step, is the one the check found.
        std::vector<std::size_t> order(total);
        for (std::size_t i = 0; i < total; ++i) order[i] = i;
        const auto byStep = [](const std::vector<std::int64_t>& steps) {
            return [&steps](std::size_t a, std::size_t b) {
                return std::pair{steps[a], a} < std::pair{steps[b], b};
            };
        };
        std::vector<std::size_t> playOrder = order;
        std::sort(order.begin(), order.end(), byStep(checked.toppleSteps));
        std::sort(playOrder.begin(), playOrder.end(), byStep(played.topples));
        EXPECT_EQ(playOrder, order);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, CheckAndPlay,
    ::testing::Values(TrackCase{"straight", false}, TrackCase{"curveRightTiny", false},
                      TrackCase{"curveLeftTiny", false}, TrackCase{"curveRightSm", false},
                      TrackCase{"curveLeftSm", false}, TrackCase{"curveRight", false},
                      TrackCase{"curveLeft", false}, TrackCase{"diamond", false},
                      TrackCase{"gap", true}, TrackCase{"tooTightCurve", true},
                      TrackCase{"halfTurnOf15mm", true}, TrackCase{"halfTurnOf18mm", true},
                      TrackCase{"threeDominoHalfTurn", false},
                      TrackCase{"intoACoffeeTableLeg", true},
                      TrackCase{"underTheCoffeeTable", false}),
    TrackName);

// The verdict appears in words once the check is done, with the marker on the
// stall; the hint shows the way to it while it is out of view.
TEST(FallCheck, StallShowsTheVerdictTheMarkerAndTheHint) {
    TestGame g;
    ASSERT_TRUE(g.PlaceBoard());
    Open(g, BuildTrack(g, "gap"));
    ASSERT_TRUE(g.Run("press playbtn/check\nframes 1"));
    EXPECT_EQ(g.Get<std::string>("check.verdict"), "Will it fall? Checking...");
    ASSERT_TRUE(g.Run("until check.running == false 60"));
    const int32_t total = g.board().GetDominoCount();
    EXPECT_EQ(g.Get<int32_t>("check.stall"), 12);
    EXPECT_EQ(g.Get<int32_t>("check.fallen"), 12);
    EXPECT_EQ(g.Get<std::string>("check.verdict"),
              "The chain stops at domino 13 of " + std::to_string(total));
    auto* check = g.world().FindObjectOfType<FallCheck>();
    ASSERT_NE(check, nullptr);
    // The marker beside domino 13, pointing at it.
    ASSERT_TRUE(check->stallMarker->activeSelf());
    const Vec3 stallAt = g.board().dominoObjects[12]->position();
    const Vec3 tip = check->stallMarker->position() +
                     ty::Rotate(check->stallMarker->rotation(), Vec3{0, 0, check->markerLength});
    EXPECT_LT(Length(tip - stallAt), 0.015f);
    EXPECT_GT(Length(check->stallMarker->position() - stallAt), check->markerLength);
    // It stays there when the board is moved after the check.
    ty::Object* holder = g.controller().sceneHolder;
    holder->SetPositionAndRotation(holder->position() + Vec3{0.5f, 0, 0.2f},
                                   ty::AngleAxis(30, Vec3::Up()) * holder->rotation());
    g.Frames(1);
    const Vec3 movedTip =
        check->stallMarker->position() +
        ty::Rotate(check->stallMarker->rotation(), Vec3{0, 0, check->markerLength});
    EXPECT_LT(Length(movedTip - g.board().dominoObjects[12]->position()), 0.015f);
    holder->SetPositionAndRotation(holder->position() - Vec3{0.5f, 0, 0.2f},
                                   ty::AngleAxis(-30, Vec3::Up()) * holder->rotation());
    g.Frames(1);

    // Looking at the stall: no hint. Looking away along the board's x axis,
    // with the stall beside the eye: the hint at the edge on its side.
    const Vec3 stall = stallAt;
    const Vec3 eye = stall + Vec3{0, 0.15f, -0.6f};
    g.game().SetCamera(eye, stall);
    g.Frames(1);
    EXPECT_FALSE(check->hint->object().activeSelf());
    struct Away {
        float towardsX;
        const char* text;
        bool rightEdge;
    } aways[] = {{-3, "The stall: look right", true}, {3, "The stall: look left", false}};
    // Wherever it goes, the hint lies clear of every control a finger may press.
    auto clearOfControls = [&] {
        const ty::ui::Rect h = check->hint->ScreenRect();
        for (const ty::ui::Element* e : g.world().FindObjectsOfType<ty::ui::Element>()) {
            const bool control = dynamic_cast<const ty::ui::Button*>(e) ||
                                 dynamic_cast<const ty::ui::Toggle*>(e) ||
                                 dynamic_cast<const ty::ui::Slider*>(e);
            if (control && ty::ui::IsVisible(*e) && e->ScreenRect().Overlaps(h))
                return ::testing::AssertionFailure() << "under " << e->object().name();
        }
        return ::testing::AssertionSuccess();
    };
    for (const Away& a : aways) {
        g.game().SetCamera(eye, eye + Vec3{a.towardsX, 0, 0});
        g.Frames(1);
        ASSERT_TRUE(check->hint->object().activeSelf()) << a.text;
        EXPECT_EQ(check->hint->text, a.text);
        const float x = check->hint->rect.x;
        EXPECT_EQ(x + check->hint->rect.w > 1000.0f, a.rightEdge) << x;
        EXPECT_EQ(x < 80.0f, !a.rightEdge) << x;
        EXPECT_TRUE(clearOfControls()) << a.text;
    }
    // The stall behind the player: no look up or down finds it.
    g.game().SetCamera(eye, eye + Vec3{0, -0.2f, -3});
    g.Frames(1);
    ASSERT_TRUE(check->hint->object().activeSelf());
    EXPECT_EQ(check->hint->text, "The stall: turn around");
    EXPECT_TRUE(clearOfControls());
    // The stall low in the view, and the tool menu opened over it: the hint says so.
    g.game().SetCamera(stall + Vec3{0, 0.5f, -0.35f}, stall + Vec3{0, 0, 0.19f});
    ASSERT_TRUE(g.Run("frames 1\npress addDominoBtn/open\nwait 0.5"));
    ASSERT_TRUE(check->hint->object().activeSelf());
    EXPECT_EQ(check->hint->text, "The stall: behind the menu");
    EXPECT_TRUE(clearOfControls());
    ASSERT_TRUE(g.Run("press addDominoBtn/open\nwait 0.5"));
    EXPECT_FALSE(check->hint->object().activeSelf());
    // Playing, there is nothing to build: the hint goes, the marker stays.
    ASSERT_TRUE(g.Run("press playbtn/play\nframes 30"));
    EXPECT_FALSE(check->hint->object().activeSelf());
    EXPECT_TRUE(check->stallMarker->activeSelf());
}

// The check's chain has stalled once 3 s of simulated time pass without a new topple;
// its simulated time ends at the last topple.
TEST(FallCheck, StallEndsThreeSecondsAfterTheLastTopple) {
    TestGame g;
    ASSERT_TRUE(g.PlaceBoard());
    Open(g, BuildTrack(g, "gap"));
    ASSERT_TRUE(g.Run("press playbtn/check\nuntil check.running == false 60"));
    const auto* check = g.world().FindObjectOfType<FallCheck>();
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->result());
    const ChainResult& r = *check->result();
    ASSERT_TRUE(r.stalled);
    const std::int64_t lastTopple = *std::max_element(r.toppleSteps.begin(), r.toppleSteps.end());
    const double step = g.world().time().fixedDelta;
    EXPECT_NEAR(r.simulatedSeconds, static_cast<double>(lastTopple) * step, 1e-6);
    EXPECT_NEAR(r.lastToppleSeconds, r.simulatedSeconds, 1e-9);
    const double waited =
        static_cast<double>(static_cast<std::int64_t>(r.physicsSteps) - lastTopple) * step;
    EXPECT_GE(waited, 3.0 - 1e-6);
    EXPECT_LT(waited, 3.0 + step + 1e-6);
}

// On a turned phone with a notch at its left the hint goes to the edge of the screen the
// phone has, inside its safe area: at the right edge for a stall to the right, clear of
// the notch for one to the left.
TEST(FallCheck, HintKeepsToTheSafeAreaOfTheScreenItHas) {
    GameOptions options = testing::TestOptions();
    options.screenWidth = 2379;
    options.screenHeight = 1071;
    options.screenSafeArea = {0, 0, 0, 125};
    TestGame g(options);
    ASSERT_TRUE(g.PlaceBoard());
    Open(g, BuildTrack(g, "gap"));
    ASSERT_TRUE(g.Run("press playbtn/check\nuntil check.running == false 60"));
    ASSERT_EQ(g.Get<int32_t>("check.stall"), 12);
    auto* check = g.world().FindObjectOfType<FallCheck>();
    ASSERT_NE(check, nullptr);
    const ty::ui::Rect safe = ty::ui::ViewportOf(g.world().screen()).SafeArea();
    const Vec3 stall = g.board().dominoObjects[12]->position();
    const Vec3 eye = stall + Vec3{0, 0.15f, -0.6f};
    for (const float towardsX : {-3.0f, 3.0f}) {
        const bool right = towardsX < 0;
        g.game().SetCamera(eye, eye + Vec3{towardsX, 0, 0});
        g.Frames(1);
        ASSERT_TRUE(check->hint->object().activeSelf());
        const ty::ui::Rect hint = check->hint->rect;
        EXPECT_TRUE(safe.Encloses(hint)) << hint.x << ", " << hint.y;
        if (right) {
            EXPECT_GT(hint.right(), safe.right() - 100) << "at the right edge: " << hint.x;
        } else {
            EXPECT_LT(hint.x, safe.x + 100) << "at the left edge, past the notch: " << hint.x;
        }
    }
}

// Any change of the dominoes cancels a running check or takes its verdict
// down: an added run, undo, and a new track.
TEST(FallCheck, EditsCancelTheCheckAndTakeTheVerdictDown) {
    const char* edits[] = {
        "press addDominoBtn/open\ntoggle segments/STRAIGHT on\nframes 2\npress tool/confirm\n"
        "frames 2",
        "press topBar/undoBtn\nframes 2",
    };
    for (const char* edit : edits) {
        SCOPED_TRACE(edit);
        TestGame g;
        ASSERT_TRUE(g.PlaceBoard());
        ASSERT_TRUE(
            g.Run("press addDominoBtn/open\ntoggle segments/STRAIGHT on\nframes 2\n"
                  "press tool/confirm\nframes 2\npress tool/done\n"
                  "until board.objects == 11 10"));
        ASSERT_TRUE(g.Run("press playbtn/check\nframes 2\nexpect check.running == true"));
        ASSERT_TRUE(g.Run(edit));
        EXPECT_FALSE(g.Get<bool>("check.running"));
        ASSERT_TRUE(
            g.Run("frames 2\nexpect check.running == false\nexpect check.fallen == 0\n"
                  "expect check.stall == null"));
        EXPECT_EQ(g.Get<std::string>("check.verdict"), "");
    }
    // A verdict that stands goes with the next edit, too.
    TestGame g;
    ASSERT_TRUE(g.PlaceBoard());
    ASSERT_TRUE(
        g.Run("press playbtn/check\nuntil check.running == false 30\n"
              "expect check.fallen == 1"));
    EXPECT_EQ(g.Get<std::string>("check.verdict").rfind("The domino falls in ", 0), 0u);
    ASSERT_TRUE(
        g.Run("press addDominoBtn/open\ntoggle segments/STRAIGHT on\nframes 2\n"
              "press tool/confirm\nframes 2\nexpect check.fallen == 0"));
    EXPECT_EQ(g.Get<std::string>("check.verdict"), "");
}

// On a thread of its own or in frame slices, the check comes to the same
// verdict, topple for topple; only when it is done depends on the machine.
TEST(FallCheckThreads, ThreadAndFrameSlicesGiveTheSameVerdict) {
    std::vector<double> times[2];
    const ty::WorkMode modes[] = {ty::WorkMode::Thread, ty::WorkMode::FrameSlices};
    for (int m = 0; m < 2; ++m) {
        TestGame g;
        ASSERT_TRUE(g.PlaceBoard());
        Open(g, BuildTrack(g, "diamond"));
        auto* check = g.world().FindObjectOfType<FallCheck>();
        ASSERT_NE(check, nullptr);
        check->workMode = modes[m];
        ASSERT_TRUE(g.Run("press playbtn/check"));
        while (check->running()) g.Frames(1);
        ASSERT_TRUE(check->result().has_value());
        EXPECT_EQ(check->fallen(), g.board().GetDominoCount());
        times[m] = check->result()->toppleTimes;
    }
    ASSERT_EQ(times[0].size(), times[1].size());
    for (std::size_t i = 0; i < times[0].size(); ++i) EXPECT_EQ(times[0][i], times[1][i]) << i;
}

// A game whose check runs on a thread of its own, as the window's does.
GameOptions ThreadedCheck() {
    GameOptions o = testing::TestOptions();
    o.checkWork = ty::WorkMode::Thread;
    return o;
}

// With the stall time out of reach, a track that stalls keeps its check running until it
// is cancelled, however fast the machine: the check is sure to be running when the test
// acts.
void NeverEndingChecks(FallCheck& check) {
    check.limits.stallSeconds = 1e9f;
}

// On its thread, the check is cancelled by pressing it again and by an edit while it runs
// (its thread has ended once each is done); a check started after them comes to its
// verdict while play steps the game's own physics beside it.
TEST(FallCheckThreads, RestartsAndEditsCancelItAndPlayRunsBesideIt) {
    TestGame g(ThreadedCheck());
    ASSERT_TRUE(g.PlaceBoard());
    Open(g, BuildTrack(g, "gap"));
    auto* check = g.world().FindObjectOfType<FallCheck>();
    ASSERT_NE(check, nullptr);
    ASSERT_EQ(check->workMode, ty::WorkMode::Thread);
    const ChainLimits limits = check->limits;
    NeverEndingChecks(*check);

    ASSERT_TRUE(g.Run("press playbtn/check\nframes 3\nexpect check.running == true"));
    ASSERT_TRUE(g.Run("press playbtn/check\nframes 3\nexpect check.running == true"));
    EXPECT_EQ(g.Get<std::string>("check.verdict"), "Will it fall? Checking...");
    ASSERT_TRUE(
        g.Run("press addDominoBtn/open\ntoggle segments/STRAIGHT on\nframes 2\n"
              "press tool/confirm\nframes 2\npress tool/done\nframes 2"));
    EXPECT_FALSE(check->running());
    EXPECT_EQ(g.Get<std::string>("check.verdict"), "");
    const int32_t total = g.board().GetDominoCount();

    check->limits = limits;
    ASSERT_TRUE(g.Run("press playbtn/check\nframes 1\npress playbtn/play"));
    while (check->running()) g.Frames(1);
    ASSERT_TRUE(check->result().has_value());
    EXPECT_EQ(check->stall(), 12);
    EXPECT_EQ(g.Get<std::string>("check.verdict"),
              "The chain stops at domino 13 of " + std::to_string(total));
}

// The game going while a check runs stops its thread; none is left running behind it.
TEST(FallCheckThreads, QuittingStopsARunningCheck) {
    TestGame g(ThreadedCheck());
    ASSERT_TRUE(g.PlaceBoard());
    Open(g, BuildTrack(g, "gap"));
    auto* check = g.world().FindObjectOfType<FallCheck>();
    ASSERT_NE(check, nullptr);
    NeverEndingChecks(*check);
    ASSERT_TRUE(g.Run("press playbtn/check\nframes 3\nexpect check.running == true"));
    g.Restart();
    EXPECT_TRUE(g.Run("frames 2\nexpect check.running == false"));
}

TEST(FallCheck, VerdictInWords) {
    ChainResult all;
    all.dominoes = 219;
    all.toppled = 219;
    all.lastToppleSeconds = 7.43;
    all.wave.problem = WaveFitProblem::kNone;
    all.wave.speed = all.waveSpeed = 0.9891;
    all.wave.branches = 1;
    EXPECT_EQ(FallCheck::VerdictText(all),
              "All 219 dominoes fall in 7.4 s; the wave runs at 0.99 m/s");
    // With branches, the speed is the longest one's; without a speed, the verdict says why.
    ChainResult forks = all;
    forks.wave.branches = 3;
    EXPECT_EQ(FallCheck::VerdictText(forks),
              "All 219 dominoes fall in 7.4 s; the wave runs at 0.99 m/s along the longest of "
              "3 branches");
    ChainResult shortRun = all;
    shortRun.wave.problem = WaveFitProblem::kTooShort;
    EXPECT_EQ(FallCheck::VerdictText(shortRun),
              "All 219 dominoes fall in 7.4 s; too few fall one after another to time the wave");
    ChainResult noWave = all;
    noWave.wave.problem = WaveFitProblem::kNotAWave;
    EXPECT_EQ(FallCheck::VerdictText(noWave),
              "All 219 dominoes fall in 7.4 s; the dominoes do not fall one after another, so "
              "the wave has no speed");
    ChainResult stops = all;
    stops.toppled = 56;
    stops.stalled = true;
    stops.stallIndex = 56;
    EXPECT_EQ(FallCheck::VerdictText(stops), "The chain stops at domino 57 of 219");
    // Dominoes inside ones before them take no part and are named.
    ChainResult inside = stops;
    inside.overlapping = 6;
    inside.leftOut = 3;
    EXPECT_EQ(FallCheck::VerdictText(inside),
              "The chain stops at domino 57 of 219; 3 stand inside dominoes before them and "
              "stay still");
    inside.leftOut = 1;
    EXPECT_EQ(FallCheck::VerdictText(inside),
              "The chain stops at domino 57 of 219; 1 stands inside a domino before it and "
              "stays still");
}

// `simulate` and play are one fall too: the track laid out on a board of its own in the
// room (SimulateLayout) topples and freezes, domino by domino, after the same steps as the
// same track played by the game's frames, whatever their length.
TEST(ChainSimulation, SimulateIsPlaysFallStepForStep) {
    for (const char* name : {"straight", "curveLeft", "diamond", "tooTightCurve"}) {
        SCOPED_TRACE(name);
        DominoLayout layout;
        {
            TestGame g;
            g.Frames(1);
            layout = BuildTrack(g, name);
        }
        ChainOptions inTheRoom;
        inTheRoom.room = true;
        const TrackSimulation simulated = SimulateLayout(layout, inTheRoom);
        ASSERT_TRUE(simulated.ok) << simulated.error;
        const ChainReport& checked = simulated.report;
        for (float frame : {1.0f / 60, 1.0f / 25}) {
            SCOPED_TRACE(frame);
            TestGame g;
            g.Place(layout);
            ChainOptions options;
            options.frameSeconds = frame;
            const ChainReport played = RunChain(g.game(), options);
            EXPECT_EQ(played.toppleSteps, checked.toppleSteps);
            ASSERT_EQ(played.freezeSteps.size(), checked.freezeSteps.size());
            for (std::size_t i = 0; i < played.freezeSteps.size(); ++i) {
                EXPECT_EQ(SeenBy(played.freezeSteps[i], checked.physicsSteps),
                          checked.freezeSteps[i])
                    << i;
            }
            EXPECT_EQ(played.reported, checked.toppled);
        }
    }
}

// A long track's bodies are made and switched on a few at a step, and only
// then does physics run, from the knock.
TEST(ChainSimulation, LongTracksAreBuiltAFewBodiesAStep) {
    TestGame g;
    g.Place(StraightTrack(2500));
    ChainLimits limits;
    limits.maxSimulatedSeconds = 0.5f;
    ChainSimulation copy(CaptureChainSetup(g.board()), limits);
    int buildSteps = 0;
    while (copy.Step() && copy.simulatedSeconds() == 0) ++buildSteps;
    EXPECT_EQ(buildSteps, 2 * 2500 / static_cast<int>(ChainSimulation::kBodiesPerBuildStep));
    while (copy.Step()) {
    }
    EXPECT_GT(copy.toppled(), 10);
    EXPECT_LT(copy.toppled(), 2500);
    EXPECT_EQ(copy.Result().physicsSteps, 120u);
}

}  // namespace
}  // namespace Orvane::Toppleyard
