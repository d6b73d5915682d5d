/*
 * Drives the save dialog by scripted input in a running test game and checks both ends of a save:
 * what the name field accepts, and what then stands in the folder, the session title and the
 * unsaved flag. Apart from the check of single characters, the tests place a board, open the
 * dialog through OpenSaveDialog and let frames pass after an action before they look at its
 * outcome. Names are tested at three stages: the typed character, the whole name when save is
 * pressed, and the final write.
 */
#include "tracks/UISaveDialog.h"

#include "tests/GameTestKit.h"
#include "tracks/SaveLoad.h"
#include "tracks/TrackNames.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

// Opens the dialog by its button and gives it one frame to appear. A failed open is recorded
// without stopping the helper, and a missing object gives null, so callers assert on the result
// before using it.
UISaveDialog* OpenSaveDialog(TestGame& t) {
    EXPECT_TRUE(t.Run("press topBar/saveBtn\nframes 1\nexpect panels.saveDialog == true"));
    ty::Object* o = t.world().FindObject("saveDialog");
    return o ? o->GetComponent<UISaveDialog>() : nullptr;
}

// The check sees whole characters: one whose low byte is '/' or '.' (U+012F,
// U+022E) is a letter like any other.
TEST(UISaveDialogName, RefusesExactlyTheCharactersThatCannotStandInAName) {
    const struct {
        char32_t c;
        bool kept;
    } cases[] = {{U'a', true},   {U' ', true},    {U'-', true},   {U'~', true},  {0xFC, true},
                 {0x20AC, true}, {0x1F3B2, true}, {U'\0', false}, {U'/', false}, {U':', false},
                 {U'\\', false}, {U'.', false},   {0x12F, true},  {0x22E, true}};
    for (const auto& c : cases) {
        // Position 3 is the end of "abc", so each case is a character appended to it. A refused
        // character comes back as zero, which is also why the zero case expects zero.
        EXPECT_EQ(UISaveDialog::MyValidate("abc", 3, c.c), c.kept ? c.c : U'\0')
            << static_cast<unsigned>(c.c);
    }
}

// Typing stops where the name would no longer fit in a file name, also in the
// middle of a character of several bytes.
TEST(UISaveDialog, TypingStopsAtTheLongestName) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    auto* dialog = OpenSaveDialog(t);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(t.Run("type saveDialog/saveInput " + std::string(300, 'n')));
    EXPECT_EQ(dialog->GetInputText(), std::string(kMaxTrackNameBytes, 'n'));
    // One byte is left: the two-byte letter is dropped whole, then the n takes the last place. A
    // refused character must neither leave half its bytes nor block what follows.
    dialog->SetInputText(std::string(kMaxTrackNameBytes - 1, 'n'));
    EXPECT_TRUE(t.Run("type saveDialog/saveInput \xc3\xbcn"));  // "ün": two bytes, then one
    EXPECT_EQ(dialog->GetInputText(), std::string(kMaxTrackNameBytes, 'n'));
    EXPECT_TRUE(IsValidTrackName(std::string(kMaxTrackNameBytes, 'n')));
    EXPECT_FALSE(IsValidTrackName(std::string(kMaxTrackNameBytes + 1, 'n')));
}

TEST(UISaveDialog, TypedForbiddenCharactersAreNeverInserted) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    auto* dialog = OpenSaveDialog(t);
    ASSERT_NE(dialog, nullptr);
    // The raw string keeps the backslash as a character: nine are typed, four are refused and five
    // letters stay.
    EXPECT_TRUE(t.Run(R"(type saveDialog/saveInput a.b/c:d\e)"));
    EXPECT_EQ(dialog->GetInputText(), "abcde");
}

TEST(UISaveDialog, SaveWithAnEmptyNameDoesNothing) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    ASSERT_NE(OpenSaveDialog(t), nullptr);
    EXPECT_TRUE(t.Run("press saveDialog/saveBtn\nframes 3\nexpect panels.saveDialog == true"));
    EXPECT_TRUE(ty::ListFiles(t.folder(), ".scene").value().empty());
}

TEST(UISaveDialog, SavingWritesTheTrackAndSetsTitleAndFlag) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    // Raised first, so that finding it false later shows that the save cleared it.
    t.controller().session->SetUnsavedChanges(true);
    ASSERT_NE(OpenSaveDialog(t), nullptr);
    EXPECT_TRUE(t.Run(R"(
        type saveDialog/saveInput My track
        press saveDialog/saveBtn
        frames 2
        expect panels.saveDialog == false
        expect session.title == "My track"
        expect session.unsaved == false
        expect tool.currentMode == NONE
    )"));
    EXPECT_EQ(testing::ReadFile(t.File("My track.scene")), t.Get<std::string>("board.layout"));
}

// The longest name a file system takes with ".scene" after it (249 bytes) is
// saved like any other, in one letter and in two-byte letters.
TEST(UISaveDialog, TheLongestNameIsSaved) {
    // 124 two-byte letters and one n make 2 * 124 + 1 = 249 bytes, or 255 with ".scene". A limit
    // counted in characters would see just 125.
    std::string twoByte;
    for (int i = 0; i < 124; ++i) twoByte += "\xc3\xbc";  // ü
    for (const std::string& name : {std::string(249, 'n'), twoByte + "n"}) {
        ASSERT_EQ(name.size(), 249u);
        TestGame t;
        ASSERT_TRUE(t.PlaceBoard());
        ASSERT_NE(OpenSaveDialog(t), nullptr);
        EXPECT_TRUE(t.Run("type saveDialog/saveInput " + name +
                          "\npress saveDialog/saveBtn\nframes 2\nexpect notification == null"));
        EXPECT_EQ(t.Get<std::string>("session.title"), name);
        EXPECT_EQ(testing::ReadFile(t.File(name + ".scene")), t.Get<std::string>("board.layout"));
        EXPECT_EQ(t.controller().saveLoad->GetSceneList(),
                  (std::vector<std::string>{name + ".scene"}));
    }
}

TEST(UISaveDialog, OverwriteAnsweredNoWritesNothingAndKeepsTitleAndFlag) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    testing::WriteFile(t.File("Loop.scene"), "old");
    t.controller().session->SetTitle("Before");
    t.controller().session->SetUnsavedChanges(true);
    auto* dialog = OpenSaveDialog(t);
    ASSERT_NE(dialog, nullptr);
    // The field opens holding the title "Before", and typing adds to it; without this the name
    // would not be plain "Loop".
    dialog->SetInputText("");
    EXPECT_TRUE(t.Run(R"(
        type saveDialog/saveInput Loop
        press saveDialog/saveBtn
        expect notification.title == "File Exists"
        expect notification.message == "Overwrite existing file?"
        press notification/No
        frames 2
        expect panels.saveDialog == false
        expect notification == null
        expect session.title == Before
        expect session.unsaved == true
    )"));
    EXPECT_EQ(testing::ReadFile(t.File("Loop.scene")), "old");
    EXPECT_EQ(t.Dump()["notification"], nullptr);
}

TEST(UISaveDialog, OverwriteAnsweredYesReplacesTheFile) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    testing::WriteFile(t.File("Loop.scene"), "old");
    auto* dialog = OpenSaveDialog(t);
    ASSERT_NE(dialog, nullptr);
    auto dump = t.Dump();
    EXPECT_EQ(dump["notification"], nullptr);
    dialog->SetInputText("Loop");
    EXPECT_TRUE(
        t.Run("press saveDialog/saveBtn\npress notification/Yes\nframes 2\nexpect session.title == "
              "Loop"));
    EXPECT_EQ(testing::ReadFile(t.File("Loop.scene")), t.Get<std::string>("board.layout"));
}

// A stored title is put into the field without the per-character check; it
// must still never name a file outside the data folder.
TEST(UISaveDialog, APrefilledTitleThatIsNotAFileNameIsRefused) {
    for (const char* title : {"../x", "sub/x", "..", "a:b", "..\\x", "x.scene"}) {
        SCOPED_TRACE(title);
        TestGame t;
        ASSERT_TRUE(t.PlaceBoard());
        // With the subfolder present, "sub/x" names a place that can be written to, so a missing
        // file means a refusal and not a failed write.
        std::filesystem::create_directory(t.File("sub"));
        t.controller().session->SetTitle(title);
        t.controller().session->SetUnsavedChanges(true);
        auto* dialog = OpenSaveDialog(t);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetInputText(), title);
        // A refused name leaves the dialog open for another try, so the script has to answer the
        // notification and then cancel.
        EXPECT_TRUE(t.Run(R"(
            press saveDialog/saveBtn
            frames 2
            expect notification.title == "Invalid Name"
            expect panels.saveDialog == true
            press notification/OK
            press saveDialog/cancelBtn
            frames 2
            expect panels.saveDialog == false
            expect session.unsaved == true
        )"));
        EXPECT_EQ(t.Get<std::string>("session.title"), title);
        EXPECT_FALSE(std::filesystem::exists(t.folder() + "/../x.scene"));
        EXPECT_FALSE(std::filesystem::exists(t.File("sub/x.scene")));
        EXPECT_TRUE(ty::ListFiles(t.folder(), ".scene").value().empty());
    }
}

// Whatever sets the outcome, the storage writes only a plain name.
TEST(UISaveDialog, TheStorageChecksTheFinalNameItself) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    auto* dialog = OpenSaveDialog(t);
    ASSERT_NE(dialog, nullptr);
    // Field and result both point outside the folder, so the write must be refused whichever of
    // them supplies the name.
    dialog->saveInput->SetText("../escaped");
    dialog->result = t.folder() + "/../escaped.scene";
    // Setting the outcome by hand skips the save button and its name check. Both flags are set
    // before any frame runs, because the frames below act on them.
    dialog->done = dialog->save = true;
    t.Frames(2);
    EXPECT_FALSE(std::filesystem::exists(t.folder() + "/../escaped.scene"));
    EXPECT_EQ(t.Get<std::string>("notification.title"), "Cannot Save Track");
    EXPECT_FALSE(t.Get<bool>("panels.saveDialog"));
    EXPECT_EQ(t.Get<std::string>("session.title"), "");
}

TEST(UISaveDialog, AWriteThatFailsIsReportedAndChangesNothing) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    // A folder in the way: the file cannot be replaced (even as root).
    std::filesystem::create_directory(t.File("Blocked.scene"));
    // A successful save would leave "Blocked" and false, so these starting values reveal an update
    // made before the write is known to have worked.
    t.controller().session->SetTitle("Before");
    t.controller().session->SetUnsavedChanges(true);
    auto* dialog = OpenSaveDialog(t);
    ASSERT_NE(dialog, nullptr);
    dialog->SetInputText("Blocked");
    // The folder counts as an existing file, so the overwrite question comes first and the write
    // fails after Yes. Unlike a refused name, this failure closes the dialog.
    EXPECT_TRUE(t.Run(R"(
        press saveDialog/saveBtn
        press notification/Yes
        frames 2
        expect notification.title == "Cannot Save Track"
        expect panels.saveDialog == false
        expect session.title == Before
        expect session.unsaved == true
    )"));
    EXPECT_TRUE(std::filesystem::is_directory(t.File("Blocked.scene")));
}

}  // namespace
}  // namespace Orvane::Toppleyard
