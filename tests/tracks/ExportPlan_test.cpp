// The build plan from the game: Export plan in the settings menu.

#include <filesystem>

#include "colour/ColorPal.h"
#include "model/LayoutText.h"
#include "platform/Render.h"
#include "tests/GameTestKit.h"
#include "tests/PdfInfo.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

constexpr const char* kExport = R"(
    press topBar/settingsBtn
    frames 20
    press settingsMenu/exportPlan
    expect notification.title == "Export plan"
)";

// A named track's plan is NAME.pdf beside NAME.scene, and the notification
// says so and where; 100 dominoes in a row take a cover and 9 A4 pages.
TEST(ExportPlan, WritesTheTracksPlanBesideItAndSaysWhere) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    testing::WriteFile(t.File("Garden.scene"), WriteLayoutText(StraightTrack(100)).value());
    ASSERT_TRUE(t.Run(std::string(R"(
        press topBar/loadBtn
        frames 1
        press openDialog/item/Garden
        frames 2
        expect session.title == Garden
    )") + kExport + R"(
        expect notification.message contains Garden.pdf
        expect notification.message contains "a cover and 9 pages"
        expect notification.message contains ")" +
                      t.folder() + R"("
        press notification/OK
        expect notification == null
    )"));
    const std::string pdf = t.File("Garden.pdf");
    EXPECT_EQ(testing::ReadFile(pdf).rfind("%PDF-", 0), 0u);
    EXPECT_EQ(testing::PdfPages(pdf), 10) << testing::PdfInfo(pdf);
}

// A track never saved has no name: its plan takes the autosave's, and the
// notification says how to give it one.
TEST(ExportPlan, AnUnsavedTrackTakesTheAutosaveName) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    ASSERT_TRUE(t.Run(std::string(kExport) + R"(
        expect notification.message contains temp.pdf
        expect notification.message contains "a cover and 1 page to print"
        expect notification.message contains "no name yet"
    )"));
    EXPECT_EQ(testing::PdfPages(t.File("temp.pdf")), 2);
}

// A folder the plan cannot be written into is reported, and nothing is left.
TEST(ExportPlan, AFailedWriteIsReported) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    std::filesystem::create_directory(t.File("temp.pdf"));  // a folder where the file goes
    ASSERT_TRUE(t.Run(std::string(kExport) + R"(
        expect notification.message contains "could not be written"
    )"));
    EXPECT_TRUE(std::filesystem::is_directory(t.File("temp.pdf")));
}

// Flow colours are chosen as the dominoes appear, and the rainbow runs on from
// one track to the next: the plan shows each domino in the colour the board
// shows, not the one a fresh spawn of the records would give.
TEST(ExportPlan, DrawsEachDominoInTheColourTheBoardShows) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    DominoLayout flow;
    for (int i = 0; i < 7; ++i) {
        Domino d;
        d.cM = ColorMode::FLOW;
        d.p = {0, 0, 0.02f * static_cast<float>(i)};
        flow.layout.push_back(d);
    }
    DominoPlacer& board = *t.controller().placer;
    board.LoadTrackCallback(flow);
    board.LoadTrackCallback(flow);
    t.Frames(2);
    const PlanTrack plan = board.PlanOfBoard("Flow");
    const ColorPal& pal = *t.controller().colorPal;
    ASSERT_EQ(plan.colors.size(), 7u);
    ASSERT_EQ(board.dominoObjects.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        const auto* shown = board.dominoObjects[i]->GetComponentInChildren<ty::MeshRenderer>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(pal.colors[static_cast<std::size_t>(plan.colors[i])], shown->material.color)
            << "domino " << i;
    }
    EXPECT_NE(plan.colors, ResolveColors(flow, static_cast<int32_t>(pal.colors.size())))
        << "the board's rainbow started afresh: this track shows nothing";
    EXPECT_EQ(plan.palette[0].name, "red");
}

}  // namespace
}  // namespace Orvane::Toppleyard
