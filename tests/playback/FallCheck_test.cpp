// The "will it fall?" check and the copy of the physics it runs.

#include "playback/FallCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

struct TrackCase {
    const char* name;
    bool stalls;  // what the track is built to do
};

DominoLayout BuildTrack(SceneController& hub, const std::string& name) {
    SplineTemplates& t = *hub.templates;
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

// Plays the board through the play button until no domino has toppled for
// five seconds; the board's count and the first domino left standing.
std::pair<int32_t, int32_t> Play(TestGame& g) {
    EXPECT_TRUE(g.Run("press playbtn/play"));
    int32_t count = -1;
    int still = 0;
    for (int frame = 0; frame < 60 * 120 && still < 60 * 5; ++frame) {
        g.Frames(1);
        const int32_t now = g.board().toppledCount;
        still = now == count ? still + 1 : 0;
        count = now;
    }
    int32_t stall = -1;
    for (std::size_t i = 0; i < g.board().dominoObjects.size(); ++i) {
        if (!g.behaviour(i)->toppled) {
            stall = static_cast<int32_t>(i);
            break;
        }
    }
    return {count, stall};
}

// What the check says of a track is what then happens when it is played: the
// dominoes that fall and the first one that stays standing.
TEST(FallCheck, AgreesWithPlayOverATableOfTracks) {
    const TrackCase cases[] = {
        {"straight", false},     {"curveRightTiny", false}, {"curveLeftTiny", false},
        {"curveRightSm", false}, {"curveLeftSm", false},    {"curveRight", false},
        {"curveLeft", false},    {"diamond", false},        {"gap", true},
        {"tooTightCurve", true},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame g;
        ASSERT_TRUE(g.PlaceBoard());
        Open(g, BuildTrack(g.controller(), c.name));
        const int32_t total = g.board().GetDominoCount();
        ASSERT_TRUE(
            g.Run("press playbtn/check\nexpect check.running == true\n"
                  "until check.running == false 120"));
        const int32_t fallen = g.Get<int32_t>("check.fallen");
        const auto dump = g.Dump();
        const auto* stallKey = FindInDump(dump, "check.stall");
        ASSERT_NE(stallKey, nullptr);
        const int32_t checkStall = stallKey->is_null() ? -1 : stallKey->get<int32_t>();
        EXPECT_EQ(checkStall >= 0, c.stalls) << "fallen " << fallen << " of " << total;
        // The check leaves the board alone.
        EXPECT_EQ(g.board().toppledCount, 0);
        EXPECT_TRUE(g.rigidBody(0)->isKinematic());

        const auto [played, playStall] = Play(g);
        EXPECT_EQ(fallen, played) << "of " << total;
        EXPECT_EQ(checkStall, playStall);
        if (!c.stalls) {
            EXPECT_EQ(fallen, total);
        }
    }
}

// The verdict appears in words once the check is done, with the marker on the
// stall; the hint shows the way to it while it is out of view.
TEST(FallCheck, StallShowsTheVerdictTheMarkerAndTheHint) {
    TestGame g;
    ASSERT_TRUE(g.PlaceBoard());
    Open(g, BuildTrack(g.controller(), "gap"));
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
    Open(g, BuildTrack(g.controller(), "gap"));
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
        Open(g, BuildTrack(g.controller(), "diamond"));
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
    Open(g, BuildTrack(g.controller(), "gap"));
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
    Open(g, BuildTrack(g.controller(), "gap"));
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
    EXPECT_EQ(FallCheck::VerdictText(all), "All 219 dominoes fall in 7.4 s");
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

// The copy falls as the game's own world does, domino by domino: every one
// topples within a few milliseconds of when it does in play, measured at
// every physics step of both. (The counts of the table above hardly depend
// on the friction or the knock; the times do.)
TEST(ChainSimulation, TopplesEachDominoWhenPlayDoes) {
    for (const char* name : {"straight", "curveLeft", "diamond", "tooTightCurve"}) {
        SCOPED_TRACE(name);
        TestGame g;
        g.Frames(1);
        g.Place(BuildTrack(g.controller(), name));
        ChainSimulation copy(CaptureChainSetup(g.board()), ChainLimits{});
        while (copy.Step()) {
        }
        const ChainResult checked = copy.Result();
        const ChainReport played = RunChain(g.game(), ChainOptions{});
        ASSERT_EQ(checked.toppleTimes.size(), played.toppleTimes.size());
        EXPECT_EQ(checked.toppled, played.toppled);
        double worst = 0;
        for (std::size_t i = 0; i < checked.toppleTimes.size(); ++i) {
            const double a = checked.toppleTimes[i], b = played.toppleTimes[i];
            EXPECT_EQ(std::isnan(a), std::isnan(b)) << i;
            if (!std::isnan(a) && !std::isnan(b)) worst = std::max(worst, std::abs(a - b));
        }
        // Six physics steps: the copy's bodies enter Bullet in another order.
        EXPECT_LT(worst, 0.025) << "of " << checked.lastToppleSeconds << " s";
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
