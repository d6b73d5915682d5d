// The save and open dialogs and the questions of the track flows take all the
// input while they are up: nothing behind them, the room included, reacts.

#include <functional>
#include <iterator>
#include <vector>

#include "tests/GameTestKit.h"
#include "tools/ToolManager.h"
#include "tracks/UISaveDialog.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

// Everything a press behind a dialog could change.
struct Seen {
    std::string layout;
    int undo, redo;
    bool adjust, segments, playing;
    double timeScale;
    bool operator==(const Seen&) const = default;
};

Seen Look(TestGame& t) {
    auto d = t.Dump();
    return {d["board"]["layout"],
            d["board"]["undo"],
            d["board"]["redo"],
            d["panels"]["adjust"],
            d["panels"]["segments"],
            d["playback"]["isPlaying"],
            d["time"]["scale"].get<double>()};
}

std::size_t Notifications(TestGame& t) {
    return t.world().FindObjectsOfType<ty::ui::Notification>().size();
}

// Every control of the main interface, none of which may react behind a dialog.
const char* const kBehind[] = {
    "press topBar/undoBtn",       "press topBar/newBtn",         "press topBar/loadBtn",
    "press topBar/saveBtn",       "press topBar/adjustSceneBtn", "press topBar/moveSceneBtn",
    "press topBar/settingsBtn",   "press addDominoBtn/open",     "press playbtn/play",
    "slide timescale/slider 0.5",
};

TEST(ModalDialogs, NothingBehindADialogOrAQuestionTakesInput) {
    const struct {
        const char* what;
        std::function<void(TestGame&)> open;
        std::vector<const char*> alsoBehind;  // controls of a dialog under the question
        const char* close;
    } cases[] = {
        {"save dialog",
         [](TestGame& t) { EXPECT_TRUE(t.Run("press topBar/saveBtn\nframes 1")); },
         {},
         "press saveDialog/cancelBtn"},
        {"open dialog",
         [](TestGame& t) {
             t.controller().session->SetUnsavedChanges(false);
             EXPECT_TRUE(t.Run("press topBar/loadBtn\nframes 1"));
         },
         {},
         "press openDialog/cancelBtn"},
        {"unsaved changes question",
         [](TestGame& t) { EXPECT_TRUE(t.Run("press topBar/newBtn\nframes 1")); },
         {},
         "press notification/Yes\nframes 1\npress saveDialog/cancelBtn"},
        {"file exists question",
         [](TestGame& t) {
             testing::WriteFile(t.File("Loop.scene"), "old");
             EXPECT_TRUE(t.Run(R"(
                 press topBar/saveBtn
                 frames 1
                 type saveDialog/saveInput Loop
                 press saveDialog/saveBtn
                 expect notification.title == "File Exists"
             )"));
         },
         {"press saveDialog/cancelBtn", "type saveDialog/saveInput x", "press saveDialog/saveBtn"},
         "press notification/No"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame t;
        ASSERT_TRUE(t.PlaceBoard());
        t.AddOneDomino();
        c.open(t);
        const Seen before = Look(t);
        const std::size_t questions = Notifications(t);
        std::vector<const char*> refused(std::begin(kBehind), std::end(kBehind));
        refused.insert(refused.end(), c.alsoBehind.begin(), c.alsoBehind.end());
        for (const char* line : refused) {
            const auto r = t.Run(line);
            EXPECT_FALSE(r) << line;
            EXPECT_NE(std::string(r.message()).find("behind the open dialog or notification"),
                      std::string::npos)
                << line << " -> " << r.message();
        }
        // The room behind takes no tap either.
        const auto tap = t.Run("tap 300 1800");
        EXPECT_FALSE(tap);
        EXPECT_NE(std::string(tap.message()).find("the room is behind the open dialog"),
                  std::string::npos)
            << tap.message();
        t.Frames(2);
        EXPECT_EQ(Look(t), before);
        EXPECT_EQ(Notifications(t), questions) << "no question is stacked";
        EXPECT_FALSE(t.Get<bool>("panels.settingsMenu"));

        // Its own controls still work, and once it is gone the rest works again.
        EXPECT_TRUE(t.Run(std::string(c.close) + "\nframes 2"));
        EXPECT_EQ(Notifications(t), 0u);
        EXPECT_TRUE(t.Run("press topBar/undoBtn\nexpect board.redo == 1"));
    }
}

// Asked again by code while it is shown, the same question is not stacked.
TEST(ModalDialogs, TheSameQuestionIsNeverStacked) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    t.AddOneDomino();
    t.board().NewTrack();
    t.board().NewTrack();
    t.Frames(1);
    EXPECT_EQ(Notifications(t), 1u);
    EXPECT_TRUE(t.Run("press notification/No\nframes 2\nexpect notification == null"));
    EXPECT_EQ(t.Get<int>("board.dominoes"), 1);
}

// The dialog closed while its overwrite question is up takes the question
// along: nothing is left on screen that answers to nothing.
TEST(ModalDialogs, ClosingTheSaveDialogEndsItsOverwriteQuestion) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    testing::WriteFile(t.File("Loop.scene"), "old");
    ASSERT_TRUE(t.Run(R"(
        press topBar/saveBtn
        frames 1
        type saveDialog/saveInput Loop
        press saveDialog/saveBtn
        expect notification.title == "File Exists"
    )"));
    auto* dialog = t.world().FindObject("saveDialog")->GetComponent<UISaveDialog>();
    // As its Cancel button does; the storage sequence removes the dialog.
    dialog->cancel = true;
    dialog->done = true;
    EXPECT_TRUE(t.Run(R"(
        frames 2
        expect panels.saveDialog == false
        expect notification == null
        press topBar/undoBtn
    )"));
    EXPECT_EQ(testing::ReadFile(t.File("Loop.scene")), "old");
}

}  // namespace
}  // namespace Orvane::Toppleyard
