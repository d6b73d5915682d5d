// The smooth-line and custom-curve editor: phases, labels, the tap guard and
// its preview, driven through the segment menu and the tool's controls.

#include "tools/CurveEditor.h"

#include "ToolTest.h"
#include "ar/CursorInfo.h"
#include "platform/spline/SplineComponents.h"

namespace Orvane::Toppleyard {
namespace {

class CurveEditorTest : public testing::ToolTest {
protected:
    void Cursor(Vec3 p) { g.controller().cursorInfo->floorCursorPosition = p; }
    std::string Label() { return g.Dump()["tool"]["buttonText"].get<std::string>(); }
};

TEST_F(CurveEditorTest, CustomCurveTakesEndPointThenControlPoint) {
    Cursor({0.1f, 0, 0.3f});
    ASSERT_TRUE(g.Run("press addDominoBtn/open\ntoggle segments/CURVECUSTOM on\nframes 2"));
    auto* editor = Open<CurveEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentPhase(), 1);
    EXPECT_EQ(Label(), "Tap to Set Endpoint");
    EXPECT_EQ(editor->endPoint->object().position(), (Vec3{0.1f, 0, 0.3f}));
    ASSERT_TRUE(g.Run("press tool/confirm\nframes 1"));
    EXPECT_EQ(editor->currentPhase(), 2);
    EXPECT_EQ(Label(), "Tap to Complete Curve");
    // The end point stays where the tap left it; the control point follows.
    Cursor({0.02f, 0, 0.15f});
    ASSERT_TRUE(g.Run("frames 30"));
    EXPECT_EQ(editor->endPoint->object().position(), (Vec3{0.1f, 0, 0.3f}));
    EXPECT_EQ(editor->controlPoint->object().position(), (Vec3{0.02f, 0, 0.15f}));
    const std::size_t shown = editor->previewCount();
    ASSERT_GT(shown, 5u);
    ASSERT_TRUE(g.Run("press tool/confirm"));
    EXPECT_EQ(board->GetDominoCount(), static_cast<int>(1 + shown));
    // The last record is at the end point (the board sits at the origin).
    const Vec3 last = board->GetLastDomPosition(true);
    EXPECT_NEAR(last.x, 0.1f, 1e-4f);
    EXPECT_NEAR(last.z, 0.3f, 1e-4f);
    ASSERT_TRUE(g.Run("frames 1"));
    auto* next = Open<CurveEditor>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, editor);
    EXPECT_EQ(Label(), "Tap to Set Endpoint");
    EXPECT_EQ(g.Dump()["tool"]["currentMode"], "CURVECUSTOM");
}

TEST_F(CurveEditorTest, SmoothLineLaysItsCurveOnOneTap) {
    Cursor({-0.1f, 0, 0.35f});
    ASSERT_TRUE(g.Run("press addDominoBtn/open\ntoggle segments/LINESMOOTH on\nframes 2"));
    auto* editor = Open<CurveEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->skipPhase2);
    const Vec3 control = editor->controlPoint->object().position();
    ASSERT_TRUE(g.Run("expect tool.buttonText == \"Tap to Set Endpoint\"\npress tool/confirm"));
    EXPECT_GT(board->GetDominoCount(), 10);
    EXPECT_NEAR(board->GetLastDomPosition(true).x, -0.1f, 1e-4f);
    // The next line starts at the end just laid, where the cursor still is.
    ASSERT_TRUE(g.Run("frames 1\nexpect tool.buttonText == \"Aim ahead of the last domino\""));
    auto* next = Open<CurveEditor>();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->skipPhase2);
    // The control point never moved: it stays ahead of the last domino.
    EXPECT_EQ(control, (Vec3{0, 0, 0.1f}));
}

// The line runs forward from the last domino: an end point behind it, beside it, on it or
// closer than a domino's spacing gives no line, the label says why, and a tap adds
// nothing; one far enough ahead gives the line as before.
TEST_F(CurveEditorTest, ALineToAPointItCannotReachForwardAddsNothing) {
    const struct {
        const char* where;
        Vec3 cursor;  // the board stands at the origin, its track heading +z
        bool line;
    } cases[] = {
        {"on the start domino", {0, 0, 0}, false},
        {"behind it", {0, 0, -0.2f}, false},
        {"beside it", {0.3f, 0, 0}, false},
        {"closer than a spacing", {0, 0, 0.01f}, false},
        {"ahead", {0, 0, 0.3f}, true},
        {"ahead and aside", {0.2f, 0, 0.1f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Cursor(c.cursor);
        if (!g.Get<bool>("panels.segments")) {
            ASSERT_TRUE(g.Run("press addDominoBtn/open\nwait 0.5"));
        }
        ASSERT_TRUE(g.Run("toggle segments/LINESMOOTH on\nframes 3"));
        const int before = board->GetDominoCount();
        const int undo = g.Get<int>("board.undo");
        EXPECT_EQ(Label(), c.line ? "Tap to Set Endpoint" : "Aim ahead of the last domino");
        EXPECT_EQ(g.Get<int>("tool.previewCount") > 0, c.line);
        ASSERT_TRUE(g.Run("press tool/confirm\nframes 2"));
        EXPECT_EQ(board->GetDominoCount() > before, c.line);
        EXPECT_EQ(g.Get<int>("board.undo"), undo + (c.line ? 1 : 0));
        if (c.line) {
            ASSERT_TRUE(g.Run("press topBar/undoBtn\nframes 2"));
        }
        ASSERT_TRUE(g.Run("press tool/done\nframes 1"));
    }
}

// Taps are a player's: the guard counts real time, so in slow motion (or paused) a
// second tap half a second later counts as it does at full speed.
TEST_F(CurveEditorTest, TapGuardCountsRealTime) {
    struct Case {
        float timeScale;
        float secondsBetweenTaps;  // real
        int phaseAfterTwoTaps;
    };
    const Case cases[] = {
        {1.0f, 0.2f, 1 + 1},  // a double tap advances once
        {1.0f, 0.5f, 1 + 2},  // two taps: the custom curve is laid, a new editor is at 1
        {0.5f, 0.5f, 1 + 2},  // 0.25 s of game time, 0.5 s of the player's
        {0.1f, 0.5f, 1 + 2},  // slow motion: 0.05 s of game time
        {0.1f, 0.2f, 1 + 1},  // still a double tap
        {0.0f, 2.0f, 1 + 2},  // no game time passes; two taps all the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        SCOPED_TRACE(c.secondsBetweenTaps);
        tool->SetMode(ToolMode::CURVECUSTOM);
        g.Frames(1);
        auto* editor = Open<CurveEditor>();
        ASSERT_NE(editor, nullptr);
        g.world().time().timeScale = c.timeScale;
        editor->HandleConfirmButton();
        ASSERT_EQ(editor->currentPhase(), 2);  // the first tap counts at once
        g.Frames(static_cast<int>(c.secondsBetweenTaps * 60));
        editor->HandleConfirmButton();
        const int phase = editor->currentPhase() == 3 ? 1 + 2 : editor->currentPhase();
        EXPECT_EQ(phase, c.phaseAfterTwoTaps);
        g.world().time().timeScale = 1;
        tool->SetMode(ToolMode::NONE);
        g.Frames(1);
    }
}

TEST_F(CurveEditorTest, FirstTapOnANewEditorCountsAtOnce) {
    Cursor({0, 0, 0.3f});
    tool->SetMode(ToolMode::LINESMOOTH);
    g.Frames(1);
    Open<CurveEditor>()->HandleConfirmButton();
    const int afterFirst = board->GetDominoCount();
    // Straight away, on the fresh editor: accepted although the last tap was
    // a moment ago.
    g.Frames(1);
    Cursor({0, 0, 0.6f});
    g.Frames(1);
    Open<CurveEditor>()->HandleConfirmButton();
    EXPECT_GT(board->GetDominoCount(), afterFirst);
}

TEST_F(CurveEditorTest, PreviewRunsFromFaintToStrongWithoutFadeIn) {
    Cursor({0, 0, 0.3f});
    tool->SetMode(ToolMode::CURVECUSTOM);
    g.Frames(1);
    auto* editor = Open<CurveEditor>();
    ASSERT_NE(editor, nullptr);
    const auto& copies = editor->previewCopies();
    ASSERT_GT(copies.size(), 2u);
    EXPECT_NEAR(ColorOf(copies.front()).a, 0.1f, 1e-6f);
    EXPECT_NEAR(ColorOf(copies.back()).a, 0.9f, 1e-6f);
    ASSERT_NE(editor->endPointArrow(), nullptr);
    EXPECT_TRUE(RendererOn(editor->endPointArrow()));
    EXPECT_EQ(editor->endPointArrow()->position(), copies.back()->position());
    // The tube follows the curve.
    auto* tube = board->tempCurve->GetComponentInChildren<ty::MeshRenderer>(true);
    bool hasTube = false;
    std::vector<ty::MeshRenderer*> renderers;
    board->tempCurve->GetComponentsInChildren(renderers, true);
    for (auto* r : renderers)
        hasTube |= r->mesh == ty::MeshKind::Custom && r->custom && !r->custom->indices.empty();
    EXPECT_NE(tube, nullptr);
    EXPECT_TRUE(hasTube);
}

TEST_F(CurveEditorTest, DoneLeavesTheToolWithoutLayingAnything) {
    tool->SetMode(ToolMode::CURVECUSTOM);
    ASSERT_TRUE(
        g.Run("frames 2\npress tool/done\nframes 1\nexpect tool.open == null\nexpect "
              "board.dominoes == 1"));
}

}  // namespace
}  // namespace Orvane::Toppleyard
