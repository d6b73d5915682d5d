// The track storage where the host copies writes to lasting storage after them (the
// browser's IndexedDB): a save is reported once its copy is stored, and a copy that fails
// is told to the player, once per run of failures for the autosave and the preferences.

#include "tracks/SaveLoad.h"

#include <filesystem>
#include <functional>

#include "board/DominoSession.h"
#include "model/LayoutText.h"
#include "tests/FakeHostStorage.h"
#include "tests/GameTestKit.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard {
namespace {

using testing::FakeHostStorage;
using testing::TestGame;

constexpr const char* kFull = "the browser's storage for this page is full";

std::string SaveAs(const std::string& name) {
    return "press topBar/saveBtn\nframes 1\ntype saveDialog/saveInput " + name +
           "\npress saveDialog/saveBtn\nframes 3\n";
}

// A board with an edit, everything written so far stored: title "", unsaved.
void StartEdited(FakeHostStorage& host, TestGame& t) {
    ASSERT_TRUE(t.PlaceBoard());
    t.AddOneDomino();
    host.StoreAll();
    t.Frames(2);
    ASSERT_EQ(t.Get<std::string>("session.title"), "");
    ASSERT_TRUE(t.Get<bool>("session.unsaved"));
}

// Until the host holds the track's file, the title and the unsaved flag stay and the game
// runs on; then the save is reported, or the player is told why the track is not kept.
TEST(SaveLoad, ASaveIsReportedOnlyOnceTheHostHasStoredIt) {
    const struct {
        const char* what;
        std::function<void(FakeHostStorage&)> settle;
        const char* says;  // in the message; empty: the save is reported
    } cases[] = {
        {"stored", [](FakeHostStorage& h) { h.StoreAll(); }, ""},
        {"the store failed", [](FakeHostStorage& h) { h.FailAll(kFull); }, kFull},
        {"no storage this run",
         [](FakeHostStorage& h) { h.MakeUnavailable("this window gives the page no storage"); },
         "this window gives the page no storage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHostStorage host;
        TestGame t;
        StartEdited(host, t);
        ASSERT_TRUE(t.Run(SaveAs("kept")));
        EXPECT_TRUE(std::filesystem::exists(t.File("kept.scene")));
        const int frame = t.Get<int>("frame");
        t.Frames(20);
        EXPECT_EQ(t.Get<int>("frame"), frame + 20);
        EXPECT_EQ(t.Get<std::string>("session.title"), "");
        EXPECT_TRUE(t.Get<bool>("session.unsaved"));
        EXPECT_TRUE(t.Dump()["notification"].is_null());
        EXPECT_FALSE(t.Get<bool>("panels.saveDialog"));

        c.settle(host);
        t.Frames(1);
        if (std::string_view(c.says).empty()) {
            EXPECT_EQ(t.Get<std::string>("session.title"), "kept");
            EXPECT_FALSE(t.Get<bool>("session.unsaved"));
            EXPECT_TRUE(t.Dump()["notification"].is_null());
            continue;
        }
        EXPECT_EQ(t.Get<std::string>("notification.title"), "Cannot Save Track");
        const std::string message = t.Get<std::string>("notification.message");
        EXPECT_NE(message.find("\"kept\" could not be saved"), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(t.Get<std::string>("session.title"), "");
        EXPECT_TRUE(t.Get<bool>("session.unsaved"));
    }
}

// What happens while the copy is under way is not undone when it completes: an edit keeps
// the track unsaved, a new track keeps its title, and a second save, whose copy holds the
// first, has the last word.
TEST(SaveLoad, ASaveStoredLateLeavesWhatCameMeanwhile) {
    const struct {
        const char* what;
        std::function<void(TestGame&)> meanwhile;
        const char* title;
        bool unsaved;
    } cases[] = {
        {"nothing", [](TestGame&) {}, "kept", false},
        {"an edit", [](TestGame& t) { t.AddOneDomino(); }, "kept", true},
        {"a new track",
         [](TestGame& t) {
             EXPECT_TRUE(
                 t.Run("press topBar/newBtn\nframes 1\nexpect notification.title == "
                       "\"Unsaved Changes\"\npress notification/No\nframes 2"));
         },
         "", false},
        {"another save", [](TestGame& t) { EXPECT_TRUE(t.Run(SaveAs("second"))); }, "second",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHostStorage host;
        TestGame t;
        StartEdited(host, t);
        ASSERT_TRUE(t.Run(SaveAs("kept")));
        c.meanwhile(t);
        host.StoreAll();
        t.Frames(2);
        EXPECT_EQ(t.Get<std::string>("session.title"), c.title);
        EXPECT_EQ(t.Get<bool>("session.unsaved"), c.unsaved);
        EXPECT_TRUE(t.Dump()["notification"].is_null());
    }
}

// The autosave and the preference store are written in the background: a copy that fails
// is shown once, not at every write or frame, until a copy succeeds and ends the run; where
// the player was told at start that nothing is kept, it is only logged. The two share one
// box, as one copy holds both.
TEST(SaveLoad, ABackgroundWriteWhoseCopyFailsIsShownOncePerRunOfFailures) {
    const struct {
        const char* what;
        std::function<void(TestGame&, int)> write;
        const char* logged;
    } writers[] = {
        {"the autosave",
         [](TestGame& t, int n) {
             DominoLayout layout;
             layout.layout.resize(static_cast<std::size_t>(n + 1));
             EXPECT_TRUE(t.controller().saveLoad->SaveTemp(WriteLayoutText(layout).value()));
         },
         "Autosave failed"},
        {"the preferences",
         [](TestGame& t, int n) { t.game().preferences().SetInt("musicEnabled", n % 2); },
         "Preferences not kept"},
    };
    enum Outcome { kStore, kFail, kUnavailable };
    const struct {
        Outcome outcome;
        bool shown;
    } steps[] = {
        {kFail, true}, {kFail, false},  {kStore, false},
        {kFail, true}, {kStore, false}, {kUnavailable, false},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        FakeHostStorage host;
        TestGame t;
        ASSERT_TRUE(t.PlaceBoard());
        host.StoreAll();
        t.Frames(1);
        int n = 0;
        for (const auto& step : steps) {
            SCOPED_TRACE(n);
            w.write(t, ++n);
            t.Frames(2);
            EXPECT_TRUE(t.Dump()["notification"].is_null()) << "shown before the copy ended";
            if (step.outcome == kStore) host.StoreAll();
            if (step.outcome == kFail) host.FailAll(kFull);
            if (step.outcome == kUnavailable) host.MakeUnavailable("no storage");
            t.Frames(5);
            const auto dump = t.Dump();
            ASSERT_EQ(!dump["notification"].is_null(), step.shown) << dump["notification"];
            if (!step.shown) continue;
            EXPECT_EQ(dump["notification"]["title"], "Autosave Failed");
            EXPECT_NE(dump["notification"]["message"].get<std::string>().find(kFull),
                      std::string::npos);
            ASSERT_TRUE(t.Run("press notification/OK\nframes 1"));
        }
        EXPECT_EQ(t.LogCount(w.logged), 2);  // the quiet failure and the one without storage
    }
}

// The window's game writes the autosave on a thread: edits return without waiting for the
// disk, and the autosave of the last edit is on disk when the game ends, whatever was still
// waiting or under way: the next start shows the board as it was left.
TEST(SaveLoadThreads, TheLastEditsAutosaveIsOnDiskWhenTheGameEnds) {
    GameOptions options = testing::TestOptions();
    options.autosaveWork = ty::WorkMode::Thread;
    TestGame t(options);
    ASSERT_TRUE(t.PlaceBoard());
    for (int i = 0; i < 6; ++i) t.AddOneDomino();
    const std::string left = t.board().GetLayoutSerialized().value();
    const int count = t.board().GetDominoCount();
    ASSERT_GT(count, 6);
    t.Restart();
    ASSERT_TRUE(t.PlaceBoard());
    EXPECT_EQ(t.board().GetDominoCount(), count);
    EXPECT_EQ(t.board().GetLayoutSerialized().value(), left);
}

// A write that fails on the thread is told to the player as one on the game thread is,
// once it is known; a flow that must know the autosave is written waits for it.
TEST(SaveLoadThreads, AFailedWriteOnTheThreadIsToldAndAWaitingFlowSeesIt) {
    GameOptions options = testing::TestOptions();
    options.autosaveWork = ty::WorkMode::Thread;
    TestGame t(options);
    ASSERT_TRUE(t.PlaceBoard());
    SaveLoad& storage = *t.controller().saveLoad;
    storage.tempFile = "no such folder/temp";
    DominoLayout layout;
    layout.layout.resize(3);
    const std::string text = WriteLayoutText(layout).value();
    EXPECT_TRUE(storage.SaveTemp(text)) << "asked for, not yet written";
    storage.FinishAutosave();
    t.Frames(2);
    const auto dump = t.Dump();
    ASSERT_FALSE(dump["notification"].is_null());
    EXPECT_EQ(dump["notification"]["title"], "Autosave Failed");
    EXPECT_FALSE(storage.SaveTempAndWait(text));
}

}  // namespace
}  // namespace Orvane::Toppleyard
