// A track leaving the game and coming back: Share track (a file or a link), Open from file,
// and a link opened, with the host (the page) played by a fake that records what it is handed.

#include <filesystem>

#include "harness/TrackSimulation.h"
#include "model/LayoutText.h"
#include "model/TrackLink.h"
#include "platform/ui/Ui.h"
#include "tests/FakeHostShare.h"
#include "tests/GameTestKit.h"
#include "tracks/SaveLoad.h"

namespace Orvane::Toppleyard {
namespace {

using testing::FakeHostShare;
using testing::TestGame;

constexpr const char* kOpenMenu = "press topBar/settingsBtn\nframes 20\n";

// A game on a board of `count` dominoes, named `title` (saved as NAME.scene) unless empty.
void PlaceTrack(TestGame& t, int count, const std::string& title) {
    if (title.empty()) {
        ASSERT_TRUE(t.PlaceBoard());
        t.board().LoadTrackCallback(StraightTrack(count));
        t.Frames(2);
        return;
    }
    testing::WriteFile(t.File(title + ".scene"), WriteLayoutText(StraightTrack(count)).value());
    ASSERT_TRUE(t.PlaceBoard());
    ASSERT_TRUE(
        t.Run("press topBar/loadBtn\nframes 1\npress \"openDialog/item/" + title + "\"\nframes 2"));
    ASSERT_EQ(t.Get<std::string>("session.title"), title);
}

// A layout text as the board would hold it once shown: every record placed.
std::string Placed(const std::string& text) {
    DominoLayout layout = ReadLayoutText(text).value();
    for (Domino& d : layout.layout) d.isPlaced = true;
    return WriteLayoutText(layout).value();
}

std::string BoardText(TestGame& t) {
    return WriteLayoutText(t.board().currentLayout).value();
}

std::vector<std::string> Buttons(TestGame& t) {
    return t.Dump()["notification"]["buttons"].get<std::vector<std::string>>();
}

TEST(ShareTrack, AsAFileHandsTheHostTheTracksText) {
    FakeHostShare host;
    TestGame t;
    PlaceTrack(t, 12, "Garden");
    ASSERT_TRUE(t.Run(std::string(kOpenMenu) + "press settingsMenu/shareTrack\n"
                                               "expect notification.title == \"Share Track\""));
    EXPECT_EQ(Buttons(t), (std::vector<std::string>{"Cancel", "File", "Link"}));
    ASSERT_TRUE(t.Run("press notification/File\nexpect notification == null"));
    ASSERT_EQ(host.files.size(), 1u);
    EXPECT_EQ(host.files[0].name, "Garden.scene");
    EXPECT_EQ(host.files[0].type, "application/json");
    EXPECT_EQ(host.files[0].bytes, BoardText(t));
    EXPECT_EQ(host.files[0].bytes, Placed(testing::ReadFile(t.File("Garden.scene"))));
    EXPECT_TRUE(host.links.empty());
}

TEST(ShareTrack, AsALinkThatOpensTheSameTrackUnderItsName) {
    FakeHostShare host;
    std::string link;
    std::string text;
    {
        TestGame t;
        PlaceTrack(t, 30, "Kitchen & hall");
        text = BoardText(t);
        ASSERT_TRUE(t.Run(std::string(kOpenMenu) + "press settingsMenu/shareTrack\n"
                                                   "press notification/Link"));
        ASSERT_EQ(host.links.size(), 1u);
        link = host.links[0].url;
        EXPECT_EQ(host.links[0].title, "Kitchen & hall");
    }
    ASSERT_EQ(link.rfind(host.address + "#track=", 0), 0u) << link;
    // Another phone: a fresh game opens the link.
    TestGame other;
    ASSERT_TRUE(other.PlaceBoard());
    other.board().OpenTrackLink(link.substr(link.find('#')));
    other.Frames(30);
    EXPECT_EQ(BoardText(other), text);
    EXPECT_EQ(other.Get<std::string>("session.title"), "Kitchen & hall");
    EXPECT_TRUE(other.Get<bool>("session.unsaved")) << "the track is in no file of this phone yet";
    EXPECT_EQ(other.Get<int>("board.objects"), 30);
}

TEST(ShareTrack, AnUntitledTrackGoesAsTheGamesTrackWithoutAName) {
    FakeHostShare host;
    TestGame t;
    PlaceTrack(t, 3, "");
    ASSERT_TRUE(t.Run(std::string(kOpenMenu) +
                      "press settingsMenu/shareTrack\npress notification/File\n"
                      "press settingsMenu/shareTrack\npress notification/Link"));
    ASSERT_EQ(host.files.size(), 1u);
    EXPECT_EQ(host.files[0].name, "Toppleyard track.scene");
    ASSERT_EQ(host.links.size(), 1u);
    EXPECT_EQ(host.links[0].url.find("name="), std::string::npos) << host.links[0].url;
}

TEST(ShareTrack, ATrackTooLargeForALinkSaysSoAndOffersTheFile) {
    FakeHostShare host;
    TestGame t;
    PlaceTrack(t, 1500, "Long");
    ASSERT_GT(TrackLinkFragment(BoardText(t), "Long").size(), kMaxTrackLinkBytes);
    ASSERT_TRUE(t.Run(std::string(kOpenMenu) +
                      "press settingsMenu/shareTrack\n"
                      "expect notification.title == \"Too Large for a Link\"\n"
                      "expect notification.message contains \"at most 8.0 KB\""));
    EXPECT_EQ(Buttons(t), (std::vector<std::string>{"Cancel", "File"}));
    ASSERT_TRUE(t.Run("press notification/File"));
    ASSERT_EQ(host.files.size(), 1u);
    EXPECT_EQ(host.files[0].bytes, BoardText(t));
    EXPECT_TRUE(host.links.empty());
}

// The desktop hands nothing out: it says where the track's file is.
TEST(ShareTrack, OnTheDesktopSaysWhereTheFileIs) {
    FakeHostShare host;
    host.canShare = false;
    TestGame t;
    PlaceTrack(t, 3, "Garden");
    ASSERT_TRUE(t.Run(std::string(kOpenMenu) +
                      "press settingsMenu/shareTrack\n"
                      "expect notification.message contains Garden.scene\n"
                      "expect notification.message contains \"dropped on this window\""));
    EXPECT_TRUE(host.files.empty());
    EXPECT_TRUE(host.links.empty());
}

TEST(ShareTrack, WhatCameOfItIsTold) {
    FakeHostShare host;
    TestGame t;
    PlaceTrack(t, 3, "");
    struct Case {
        const char *what, *outcome, *detail, *says;
    } cases[] = {
        {"file", "downloaded", "Garden.scene", "\"Garden.scene\" is in your downloads"},
        {"link", "copied", "", "The link is copied"},
        {"file", "failed", "the browser refused it", "Nothing was shared: the browser refused it"},
    };
    for (const Case& c : cases) {
        t.board().TellShared(c.what, c.outcome, c.detail);
        EXPECT_NE(t.Get<std::string>("notification.message").find(c.says), std::string::npos)
            << c.outcome << ": " << t.Get<std::string>("notification.message");
        ASSERT_TRUE(t.Run("press notification/OK"));
    }
    t.board().TellShared("file", "shared", "Garden.scene");
    EXPECT_TRUE(t.Dump()["notification"].is_null()) << "the share sheet was the answer";
}

// ---- Open from file ----

TEST(OpenFromFile, OpensThePickerAfterTheQuestionAboutUnsavedChanges) {
    FakeHostShare host;
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    ASSERT_TRUE(t.Run(std::string(kOpenMenu) + "press settingsMenu/openFromFile"));
    EXPECT_EQ(host.picks, 1) << "nothing to save: the picker opens at once";
    ASSERT_TRUE(
        t.Run("press addDominoBtn/open\ntoggle segments/STRAIGHT on\npress tool/confirm\n"
              "frames 30\npress tool/done\npress settingsMenu/openFromFile\n"
              "expect notification.title == \"Unsaved Changes\""));
    EXPECT_EQ(host.picks, 1);
    ASSERT_TRUE(t.Run("press notification/No"));
    EXPECT_EQ(host.picks, 2);
}

TEST(OpenFromFile, APickedTrackIsKeptUnderItsNameAndOpened) {
    FakeHostShare host;
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    const std::string text = WriteLayoutText(StraightTrack(7)).value();
    for (const char* file : {"Garden.scene", "Hall.scene.txt"}) {
        const std::string name = std::string(file).substr(0, std::string(file).find('.'));
        t.board().OpenPickedFile(file, text, text.size());
        t.Frames(20);
        EXPECT_EQ(t.Get<std::string>("session.title"), name) << file;
        EXPECT_FALSE(t.Get<bool>("session.unsaved"));
        EXPECT_EQ(testing::ReadFile(t.File(name + ".scene")), text) << file;
        EXPECT_EQ(BoardText(t), Placed(text));
        EXPECT_EQ(Placed(testing::ReadFile(t.File("temp"))), Placed(text))
            << "the autosave holds it";
    }
}

// The same reader and the same messages as Open.
TEST(OpenFromFile, ATrackTheReaderRefusesChangesNothing) {
    FakeHostShare host;
    TestGame t;
    PlaceTrack(t, 4, "Garden");
    const std::string before = BoardText(t);
    struct Case {
        const char* what;
        std::string bytes;
        std::uintmax_t size;
        const char* says;
    } cases[] = {
        {"damaged", "{\"layout\":[{\"cI\":0", 18, "is damaged and cannot be opened"},
        {"no domino", "{\"layout\":[]}", 13, "holds no domino"},
        {"not text at all", std::string("\x89PNG\r\n\x1a\n", 8), 8, "is damaged"},
        {"too large", "", kMaxLayoutTextBytes + 1, "is too large to be a track"},
    };
    for (const Case& c : cases) {
        t.board().OpenPickedFile("Broken.scene", c.bytes, c.size);
        t.Frames(2);
        EXPECT_EQ(t.Get<std::string>("notification.title"), "Cannot Open Track") << c.what;
        const std::string message = t.Get<std::string>("notification.message");
        EXPECT_NE(message.find("The track \"Broken\" " + std::string(c.says)), std::string::npos)
            << c.what << ": " << message;
        EXPECT_NE(message.find("Your board is unchanged"), std::string::npos);
        ASSERT_TRUE(t.Run("press notification/OK"));
        EXPECT_EQ(BoardText(t), before) << c.what;
        EXPECT_EQ(t.Get<std::string>("session.title"), "Garden");
        EXPECT_FALSE(std::filesystem::exists(t.File("Broken.scene"))) << c.what;
    }
}

TEST(OpenFromFile, AnExistingNameIsAskedAboutFirst) {
    FakeHostShare host;
    TestGame t;
    PlaceTrack(t, 4, "Garden");
    const std::string kept = testing::ReadFile(t.File("Garden.scene"));
    const std::string other = WriteLayoutText(StraightTrack(9)).value();
    t.board().OpenPickedFile("Garden.scene", other, other.size());
    ASSERT_TRUE(
        t.Run("expect notification.title == \"File Exists\"\n"
              "expect notification.message == \"Overwrite existing file?\"\n"
              "press notification/No\nframes 10"));
    EXPECT_EQ(testing::ReadFile(t.File("Garden.scene")), kept);
    EXPECT_EQ(t.Get<int>("board.dominoes"), 4);

    t.board().OpenPickedFile("Garden.scene", other, other.size());
    ASSERT_TRUE(t.Run("press notification/Yes\nframes 20"));
    EXPECT_EQ(testing::ReadFile(t.File("Garden.scene")), other);
    EXPECT_EQ(t.Get<int>("board.dominoes"), 9);
    EXPECT_EQ(t.Get<std::string>("session.title"), "Garden");
}

// A file name that is no track name ("v1.2" holds a full stop) cannot be kept as it is:
// the track opens without a title, unsaved, and the player is told to save it.
TEST(OpenFromFile, AFileNameThatIsNoTrackNameOpensTheTrackUnsaved) {
    FakeHostShare host;
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    const std::string text = WriteLayoutText(StraightTrack(5)).value();
    t.board().OpenPickedFile("v1.2.scene", text, text.size());
    t.Frames(20);
    EXPECT_EQ(t.Get<std::string>("notification.title"), "Track Not Saved");
    EXPECT_EQ(BoardText(t), Placed(text));
    EXPECT_EQ(t.Get<std::string>("session.title"), "");
    EXPECT_TRUE(t.Get<bool>("session.unsaved"));
    EXPECT_EQ(t.game().controller().saveLoad->GetSceneList().size(), 0u);
}

// ---- a link opened ----

TEST(OpenTrackLink, ADamagedLinkIsRefusedAndChangesNothing) {
    TestGame t;
    PlaceTrack(t, 4, "Garden");
    const std::string before = BoardText(t);
    t.board().OpenTrackLink("#track=AAAA");
    t.Frames(2);
    EXPECT_EQ(t.Get<std::string>("notification.title"), "Cannot Open Link");
    EXPECT_EQ(BoardText(t), before);
    EXPECT_EQ(t.Get<std::string>("session.title"), "Garden");
}

// As Open does, unsaved changes are asked about first; "Yes" saves and then opens the
// link's track, and a save cancelled asks again.
TEST(OpenTrackLink, AsksToSaveUnsavedChangesFirst) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    ASSERT_TRUE(
        t.Run("press addDominoBtn/open\ntoggle segments/STRAIGHT on\npress tool/confirm\n"
              "frames 30\npress tool/done\nexpect session.unsaved == true"));
    const std::string mine = BoardText(t);
    const std::string linked = WriteLayoutText(StraightTrack(6)).value();
    const std::string fragment = "#" + TrackLinkFragment(linked, "Hall");

    t.board().OpenTrackLink(fragment);
    ASSERT_TRUE(
        t.Run("expect notification.title == \"Unsaved Changes\"\npress notification/Yes\n"
              "frames 2\nexpect panels.saveDialog == true\npress saveDialog/cancelBtn\nframes 2\n"
              "expect notification.title == \"Unsaved Changes\""));
    EXPECT_EQ(BoardText(t), mine) << "a cancelled save opens nothing";
    ASSERT_TRUE(
        t.Run("press notification/Yes\nframes 2\ntype saveDialog/saveInput Mine\n"
              "press saveDialog/saveBtn\nframes 20"));
    EXPECT_EQ(testing::ReadFile(t.File("Mine.scene")), mine);
    EXPECT_EQ(BoardText(t), Placed(linked));
    EXPECT_EQ(t.Get<std::string>("session.title"), "Hall");

    t.board().OpenTrackLink(fragment);
    ASSERT_TRUE(t.Run(
        "expect notification.title == \"Unsaved Changes\"\npress notification/No\nframes 20"));
    EXPECT_EQ(BoardText(t), Placed(linked));
}

}  // namespace
}  // namespace Orvane::Toppleyard
