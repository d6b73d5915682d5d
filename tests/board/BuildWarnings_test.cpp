// What a run would do wrong where it would stand: the building tools mark it in their
// preview and say it in a line, the state dump names it, confirming still adds the run,
// and the "will it fall?" check names the same of the track.

#include "board/BuildWarnings.h"

#include <gtest/gtest.h>

#include "platform/Render.h"
#include "tests/GameTestKit.h"
#include "tools/SplinePlacer.h"
#include "tools/ToolPreview.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

struct Site {
    const char* what;
    Vec3 board;     // where the start domino stands in the simulated room
    float heading;  // degrees about +y: 0 along +z
    int runs;       // straight runs added before the one looked at
    std::vector<std::string> warnings;
    const char* line;  // a part of the warning line; empty: the line is not shown
};

std::vector<Site> Sites() {
    return {
        {"on the open floor", {0, 0, 0}, 0, 0, {}, ""},
        {"on the coffee table, running off its edge",
         {2.0f, 0.445f, 1.0f},
         0,
         1,
         {"overhang"},
         "would hang over an edge"},
        {"into the plant's pot",
         {-2.5f, 0, 2.3f},
         0,
         0,
         {"inside"},
         "would stand inside furniture or a wall"},
        {"through the wall",
         {-1.5f, 0, -1.85f},
         180,
         0,
         {"inside"},
         "would stand inside furniture or a wall"},
    };
}

TEST(BuildWarnings, TheToolMarksWhatItsRunWouldDoWrongAndConfirmingStillAddsIt) {
    for (const Site& site : Sites()) {
        SCOPED_TRACE(site.what);
        TestGame g;
        ASSERT_TRUE(g.PlaceBoard());
        ty::Object* holder = g.controller().sceneHolder;
        holder->SetPositionAndRotation(site.board, ty::FromEuler(0, site.heading, 0));
        ASSERT_TRUE(
            g.Run("press addDominoBtn/open\nwait 0.5\ntoggle segments/STRAIGHT on\nframes 2"));
        for (int i = 0; i < site.runs; ++i) ASSERT_TRUE(g.Run("press tool/confirm\nwait 1"));
        ASSERT_TRUE(g.Run("frames 2"));
        const auto dump = g.Dump();
        std::vector<std::string> kinds;
        for (const auto& k : dump["tool"]["warnings"]) kinds.push_back(k);
        EXPECT_EQ(kinds, site.warnings);
        ASSERT_TRUE(g.Run("wait 0.5"));
        auto* line = dynamic_cast<ty::ui::Label*>(g.Control("buildWarning/line"));
        ASSERT_NE(line, nullptr);
        if (std::string(site.line).empty()) {
            EXPECT_FALSE(g.Visible("buildWarning/line")) << line->text;
        } else {
            EXPECT_TRUE(g.Visible("buildWarning/line"));
            EXPECT_NE(line->text.find(site.line), std::string::npos) << line->text;
        }
        // The copies a warning names are drawn in the warning colour, the others not.
        const BuildWarnings* warned = OpenToolWarnings(g.board());
        ASSERT_NE(warned, nullptr);
        const auto copies = [&]() -> std::vector<ty::Object*> {
            auto* p = g.board().tempCurve->GetComponentInChildren<SplinePlacer>(true);
            return p ? p->previewCopies() : std::vector<ty::Object*>{};
        }();
        ASSERT_EQ(copies.size(), warned->perDomino.size());
        for (std::size_t i = 0; i < copies.size(); ++i) {
            auto* r = copies[i]->GetComponentInChildren<ty::MeshRenderer>(true);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(
                r->material.color.r == kWarningColor.r && r->material.color.g == kWarningColor.g,
                warned->perDomino[i] != 0)
                << i;
        }
        // A warning never refuses: the run is added.
        const int before = g.Get<int>("board.dominoes");
        ASSERT_TRUE(g.Run("press tool/confirm\nwait 1\npress tool/done\nframes 2"));
        EXPECT_GT(g.Get<int>("board.dominoes"), before);
        EXPECT_FALSE(g.Visible("buildWarning/line"));
    }
}

// A run laid through the board's own dominoes overlaps them.
TEST(BuildWarnings, ARunThroughTheBoardsOwnDominoesOverlapsThem) {
    TestGame g;
    // Dominoes ahead of the last one: the next run runs through them.
    DominoLayout layout;
    for (float z : {0.10f, 0.13f, 0.16f, 0.0f}) {
        Domino d;
        d.p = {0, 0, z};
        layout.layout.push_back(d);
    }
    ASSERT_TRUE(g.PlaceBoard());
    g.controller().sceneHolder->SetPositionAndRotation({0, 0, 0}, Quat::Identity());
    g.board().LoadTrackCallback(WriteLayoutText(layout).value());
    ASSERT_TRUE(g.Run("press addDominoBtn/open\nwait 0.5\ntoggle segments/STRAIGHT on\nframes 2"));
    const auto dump = g.Dump();
    ASSERT_FALSE(dump["tool"]["warnings"].empty());
    EXPECT_EQ(dump["tool"]["warnings"][0], "overlap");
}

// The check names what stands over an edge or inside something, of the whole track.
TEST(BuildWarnings, TheCheckNamesTheSame) {
    TestGame g;
    ASSERT_TRUE(g.PlaceBoard());
    g.controller().sceneHolder->SetPositionAndRotation({2.0f, 0.445f, 1.0f}, Quat::Identity());
    ASSERT_TRUE(g.Run(R"(
        press addDominoBtn/open
        wait 0.5
        toggle segments/STRAIGHT on
        press tool/confirm
        wait 1
        press tool/confirm
        wait 1
        press tool/done
        wait 0.5
        press playbtn/check
        until check.running == false 60
    )"));
    const std::string verdict = g.Get<std::string>("check.verdict");
    EXPECT_NE(verdict.find("hang over an edge"), std::string::npos) << verdict;
}

TEST(BuildWarnings, InWordsCountsEachKind) {
    BuildWarnings w;
    EXPECT_EQ(w.InWords(), "");
    w.overhang = 3;
    w.inside = 1;
    EXPECT_EQ(w.InWords(),
              "3 dominoes would hang over an edge; 1 would stand inside furniture or a wall");
    EXPECT_EQ(w.InWords(false),
              "3 dominoes hang over an edge; 1 stands inside furniture or a wall");
    w = {};
    w.overlap = 1;
    EXPECT_EQ(w.InWords(false), "1 domino overlaps another domino");
}

}  // namespace
}  // namespace Orvane::Toppleyard
