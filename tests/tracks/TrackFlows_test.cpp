// The save, open and new flows of the board, driven through the top bar.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <csignal>
#include <limits>
#include <random>
#include <set>

#include <gmock/gmock.h>

#include "model/LayoutText.h"
#include "tests/GameTestKit.h"
#include "tools/ToolManager.h"
#include "tracks/SaveLoad.h"
#include "tracks/TrackNames.h"
#include "tracks/UIOpenDialog.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

// `count` dominoes in rows of 200 on the board.
std::string GridLayoutOf(int count) {
    DominoLayout layout;
    for (int i = 0; i < count; ++i) {
        const int row = i / 200, column = i % 200;
        Domino d;
        d.p = {0.024f * static_cast<float>(column), 0, 0.024f * static_cast<float>(row)};
        layout.layout.push_back(d);
    }
    return WriteLayoutText(layout).value();
}

// Everything the failed flows must leave alone.
struct BoardSnapshot {
    std::string layout;
    int objects, undo, redo;
    std::string title;
    bool unsaved;
    bool operator==(const BoardSnapshot&) const = default;
};

BoardSnapshot Snapshot(TestGame& t) {
    auto d = t.Dump();
    return {d["board"]["layout"], d["board"]["objects"], d["board"]["undo"],
            d["board"]["redo"],   d["session"]["title"], d["session"]["unsaved"]};
}

UIOpenDialog* OpenDialog(TestGame& t) {
    ty::Object* o = t.world().FindObject("openDialog");
    return o ? o->GetComponent<UIOpenDialog>() : nullptr;
}

// Sets when the file at `path` last changed, `ago` seconds before now.
void ChangedAgo(const std::string& path, std::int64_t ago) {
    const std::time_t when = std::time(nullptr) - static_cast<std::time_t>(ago);
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

TEST(UIOpenDialog, ListsTheTracksNewestFirstOneItemPerRow) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    std::int64_t ago = 3000;
    for (const char* name : {"Spiral", "Alpha", "Zig zag"}) {
        testing::WriteFile(t.File(std::string(name) + ".scene"), testing::StraightTrackText(2));
        ChangedAgo(t.File(std::string(name) + ".scene"), ago);
        ago -= 1000;
    }
    testing::WriteFile(t.File("notes.txt"), "x");
    const auto listed = t.controller().saveLoad->GetSceneList();
    ASSERT_EQ(listed, (std::vector<std::string>{"Zig zag.scene", "Alpha.scene", "Spiral.scene"}));

    EXPECT_TRUE(t.Run("press topBar/loadBtn\nframes 1\nexpect panels.openDialog == true"));
    auto* dialog = OpenDialog(t);
    ASSERT_NE(dialog, nullptr);
    constexpr float kRow = UIOpenDialog::kItemHeight;
    EXPECT_EQ(dialog->content->rect.h, 3 * kRow);
    ASSERT_EQ(dialog->items().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        ty::Object& item = dialog->items()[i]->object();
        const std::string shown = listed[i].substr(0, listed[i].size() - 6);
        EXPECT_EQ(item.localPosition(), (ty::Vec3{0, -kRow * static_cast<float>(i), 0}));
        EXPECT_EQ(item.GetComponentInChildren<ty::ui::Label>()->text, shown);
        EXPECT_EQ(ty::ui::FindControl(t.world(), "openDialog/item/" + shown), dialog->items()[i]);
    }
    EXPECT_TRUE(t.Run("press openDialog/cancelBtn\nframes 2\nexpect panels.openDialog == false"));
}

std::string DetailOf(ty::ui::Element* item) {
    std::vector<ty::ui::Label*> labels;
    item->object().GetComponentsInChildren(labels, true);
    return labels.size() > 1 ? labels[1]->text : std::string("(no detail)");
}

// Each item says how many dominoes its track holds and when it last changed; a damaged
// track is listed with why it cannot open, and the tracks after it are listed as usual.
TEST(UIOpenDialog, EachItemShowsItsDominoesAndWhenItChangedADamagedOneWhy) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    testing::WriteFile(t.File("Fresh.scene"), testing::StraightTrackText(219));
    testing::WriteFile(t.File("Broken.scene"), "not a layout at all");
    ChangedAgo(t.File("Broken.scene"), 60);
    testing::WriteFile(t.File("Single.scene"), testing::StraightTrackText(1));
    ChangedAgo(t.File("Single.scene"), 120);
    testing::WriteFile(t.File("Old.scene"), testing::StraightTrackText(3));
    ChangedAgo(t.File("Old.scene"), 400LL * 24 * 3600);
    ASSERT_TRUE(t.Run("press topBar/loadBtn\nframes 1"));
    auto* dialog = OpenDialog(t);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->items().size(), 4u);
    EXPECT_THAT(DetailOf(t.Control("openDialog/item/Fresh")),
                ::testing::StartsWith("219 dominoes \u00b7 today "));
    EXPECT_THAT(DetailOf(t.Control("openDialog/item/Broken")),
                ::testing::StartsWith("Damaged: is damaged"));
    EXPECT_THAT(DetailOf(t.Control("openDialog/item/Single")),
                ::testing::StartsWith("1 domino \u00b7 "));
    const std::string old = DetailOf(t.Control("openDialog/item/Old"));
    EXPECT_THAT(old, ::testing::StartsWith("3 dominoes \u00b7 "));
    EXPECT_THAT(old, ::testing::Not(::testing::HasSubstr("today")));
    EXPECT_THAT(old, ::testing::MatchesRegex(".*[0-9]+ [A-Za-z]+ [0-9]{4}"));
    EXPECT_EQ(t.Dump()["notification"], nullptr);
}

TEST(DescribeChange, SaysTodayYesterdayOrADate) {
    std::tm noon{};
    noon.tm_year = 2027 - 1900;
    noon.tm_mon = 0;
    noon.tm_mday = 4;
    noon.tm_hour = 14;
    noon.tm_min = 5;
    noon.tm_isdst = -1;
    const std::int64_t now = static_cast<std::int64_t>(std::mktime(&noon));
    EXPECT_EQ(DescribeChange(now - 60, now), "today 14:04");
    EXPECT_EQ(DescribeChange(now - 24 * 3600, now), "yesterday 14:05");
    EXPECT_EQ(DescribeChange(now - 3 * 24 * 3600, now), "1 Jan 2027");
}

// Rename: the track's file and picture take the new name and nothing else changes;
// a name taken or not a track name is refused, and the card stays for another.
TEST(UIOpenDialog, RenamesATrackAndItsPictureAndRefusesANameTakenOrInvalid) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    const std::string text = testing::StraightTrackText(4);
    testing::WriteFile(t.File("Mine.scene"), text);
    testing::WriteFile(t.File("Mine.png"), "picture");
    testing::WriteFile(t.File("Other.scene"), testing::StraightTrackText(2));
    ASSERT_TRUE(t.Run("press topBar/loadBtn\nframes 1\npress openDialog/rename/Mine\nframes 1"));
    auto* dialog = OpenDialog(t);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->renaming(), "Mine");
    ASSERT_NE(t.Control("openDialog/renameCard/renameInput"), nullptr);

    struct Refused {
        const char* name;
        const char* title;
    };
    for (const Refused& r :
         {Refused{"Other", "Cannot Rename Track"}, Refused{"a.b", "Invalid Name"}}) {
        SCOPED_TRACE(r.name);
        dialog->renameInput->SetText(r.name);
        ASSERT_TRUE(t.Run("press openDialog/renameCard/renameOk\nframes 1"));
        EXPECT_EQ(t.Get<std::string>("notification.title"), r.title);
        ASSERT_TRUE(t.Run("press notification/OK\nframes 1"));
        EXPECT_TRUE(std::filesystem::exists(t.File("Mine.scene")));
        EXPECT_EQ(testing::ReadFile(t.File("Other.scene")), testing::StraightTrackText(2));
        EXPECT_EQ(dialog->renaming(), "Mine");
    }
    dialog->renameInput->SetText("");
    ASSERT_TRUE(
        t.Run("type openDialog/renameCard/renameInput Kept\npress "
              "openDialog/renameCard/renameOk\nframes 1"));
    EXPECT_EQ(t.Dump()["notification"], nullptr);
    EXPECT_FALSE(std::filesystem::exists(t.File("Mine.scene")));
    EXPECT_FALSE(std::filesystem::exists(t.File("Mine.png")));
    EXPECT_EQ(testing::ReadFile(t.File("Kept.scene")), text);
    EXPECT_EQ(testing::ReadFile(t.File("Kept.png")), "picture");
    EXPECT_EQ(dialog->renaming(), "");
    EXPECT_NE(t.Control("openDialog/item/Kept"), nullptr);
    EXPECT_EQ(t.Control("openDialog/item/Mine"), nullptr);
    EXPECT_EQ(dialog->items().size(), 2u);
}

// Delete asks first: No keeps everything, Yes removes the track and its picture and
// nothing else of the folder (the autosave, other tracks, other files).
TEST(UIOpenDialog, DeleteAsksFirstAndRemovesOnlyThatTracksFiles) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    t.AddOneDomino();
    t.Frames(2);
    t.controller().session->SetUnsavedChanges(false);
    for (const char* name : {"Gone", "Gone 2", "Stays"}) {
        testing::WriteFile(t.File(std::string(name) + ".scene"), testing::StraightTrackText(2));
        testing::WriteFile(t.File(std::string(name) + ".png"), "picture");
    }
    testing::WriteFile(t.File("Gone.txt"), "notes");
    auto before = std::filesystem::directory_iterator(t.folder());
    std::set<std::string> files;
    for (const auto& e : before) files.insert(e.path().filename().string());
    ASSERT_TRUE(files.contains("temp"));

    ASSERT_TRUE(t.Run("press topBar/loadBtn\nframes 1\npress openDialog/delete/Gone\nframes 1"));
    EXPECT_EQ(t.Get<std::string>("notification.title"), "Delete Track");
    ASSERT_TRUE(t.Run("press notification/No\nframes 1"));
    EXPECT_TRUE(std::filesystem::exists(t.File("Gone.scene")));
    ASSERT_TRUE(t.Run("press openDialog/delete/Gone\nframes 1\npress notification/Yes\nframes 1"));
    files.erase("Gone.scene");
    files.erase("Gone.png");
    std::set<std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(t.folder())) {
        after.insert(e.path().filename().string());
    }
    EXPECT_EQ(after, files);
    auto* dialog = OpenDialog(t);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->items().size(), 2u);
    EXPECT_EQ(t.Control("openDialog/item/Gone"), nullptr);
    EXPECT_NE(t.Control("openDialog/item/Gone 2"), nullptr);
}

// Stands in for the renderer: writes the number of dominoes as the "picture" and
// remembers which files it drew.
struct FakePictures {
    std::vector<std::string> drawn;
    SaveLoad::PictureMaker Maker() {
        return [this](const DominoLayout& layout, const std::string& png) -> ty::Result<void> {
            drawn.push_back(std::filesystem::path(png).filename().string());
            testing::WriteFile(png, std::to_string(layout.layout.size()));
            return {};
        };
    }
};

// A saved track gets its picture beside it as NAME.png, drawn from what was saved.
TEST(TrackPictures, ASavedTrackGetsItsPictureBesideIt) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    FakePictures pictures;
    t.controller().saveLoad->pictureMaker = pictures.Maker();
    t.AddOneDomino();
    ASSERT_TRUE(t.Run(R"(
        press topBar/saveBtn
        frames 1
        type saveDialog/saveInput Shown
        press saveDialog/saveBtn
        frames 2
        expect session.title == Shown
    )"));
    EXPECT_EQ(pictures.drawn, std::vector<std::string>{"Shown.png"});
    EXPECT_EQ(testing::ReadFile(t.File("Shown.png")), std::to_string(t.Get<int>("board.dominoes")));
}

// Old tracks without a picture get one when first listed, a few a frame so the dialog
// is there at once; a track with its picture and a damaged one are not drawn.
TEST(TrackPictures, OldTracksGetTheirPicturesAFewAFrameOnceListed) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    FakePictures pictures;
    t.controller().saveLoad->pictureMaker = pictures.Maker();
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "Old " + std::to_string(i);
        testing::WriteFile(t.File(name + ".scene"), testing::StraightTrackText(i + 1));
        ChangedAgo(t.File(name + ".scene"), 100 * i);
    }
    testing::WriteFile(t.File("Drawn.scene"), testing::StraightTrackText(2));
    testing::WriteFile(t.File("Drawn.png"), "kept");
    testing::WriteFile(t.File("Broken.scene"), "not a layout");
    ASSERT_TRUE(t.Run("press topBar/loadBtn\nframes 1"));
    auto* dialog = OpenDialog(t);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->items().size(), 7u);
    std::size_t before = pictures.drawn.size();
    EXPECT_LE(before, static_cast<std::size_t>(UIOpenDialog::kPicturesPerFrame));
    while (dialog->picturesToMake() > 0) {
        t.Frames(1);
        EXPECT_LE(pictures.drawn.size() - before,
                  static_cast<std::size_t>(UIOpenDialog::kPicturesPerFrame));
        before = pictures.drawn.size();
        ASSERT_LT(before, 10u);
    }
    EXPECT_EQ(pictures.drawn, (std::vector<std::string>{"Old 1.png", "Old 2.png", "Old 3.png",
                                                        "Old 4.png", "Old 5.png"}));
    EXPECT_EQ(testing::ReadFile(t.File("Old 3.png")), "4");
    EXPECT_EQ(testing::ReadFile(t.File("Drawn.png")), "kept");
    EXPECT_FALSE(std::filesystem::exists(t.File("Broken.png")));
    // Every item but the damaged one shows its picture.
    int shown = 0;
    for (const std::string& p : dialog->pictures()) shown += p.empty() ? 0 : 1;
    EXPECT_EQ(shown, 6);
    // Listed again, nothing is drawn again.
    ASSERT_TRUE(t.Run("press openDialog/cancelBtn\nframes 2\npress topBar/loadBtn\nframes 3"));
    EXPECT_EQ(pictures.drawn.size(), 5u);
}

ty::ui::Rect Within(const ty::ui::Rect& r, float inset) {
    return {r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
}
bool Overlap(const ty::ui::Rect& a, const ty::ui::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool Inside(const ty::ui::Rect& inner, const ty::ui::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
ty::ui::Element* HitAtCentre(TestGame& t, const ty::ui::Element& e) {
    const ty::ui::Rect r = e.ScreenRect();
    return ty::ui::HitTest(t.world(), r.x + r.w * 0.5f, r.y + r.h * 0.5f);
}

// Twenty tracks: the list shows what fits in its area and no more; the
// items below it are neither seen nor hit, Cancel is, and the card leaves
// the statistics and the speed card free.
TEST(UIOpenDialog, ALongListStaysInsideItsAreaAndCancelStaysReachable) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    t.AddOneDomino();
    t.controller().session->SetTitle("Before");
    t.controller().session->SetUnsavedChanges(false);
    for (int i = 1; i <= 20; ++i) {
        testing::WriteFile(t.File("Track " + std::to_string(100 + i).substr(1) + ".scene"),
                           testing::StraightTrackText(3));
    }
    const BoardSnapshot before = Snapshot(t);
    ASSERT_TRUE(t.Run("press topBar/loadBtn\nframes 20"));
    auto* dialog = OpenDialog(t);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->items().size(), 20u);
    EXPECT_EQ(dialog->content->rect.h, 20 * UIOpenDialog::kItemHeight);

    const ty::ui::Rect view = t.Control("openDialog/list")->ScreenRect();
    int shown = 0;
    for (ty::ui::Button* item : dialog->items()) {
        const ty::ui::Rect r = item->ScreenRect();
        if (Inside(r, view)) {
            ++shown;
            EXPECT_EQ(HitAtCentre(t, *item), item) << item->object().name();
        } else if (!Overlap(r, view)) {
            EXPECT_NE(HitAtCentre(t, *item), item) << item->object().name();
        }
    }
    EXPECT_GE(shown, 5);
    EXPECT_LT(shown, 20);
    EXPECT_NE(HitAtCentre(t, *dialog->items().back()), dialog->items().back());
    EXPECT_EQ(HitAtCentre(t, *dialog->cancelBtn), dialog->cancelBtn);

    const ty::ui::Rect card = dialog->GetComponent<ty::ui::Panel>()->ScreenRect();
    EXPECT_TRUE(Inside(dialog->cancelBtn->ScreenRect(), card));
    EXPECT_TRUE(Inside(view, card));
    for (const char* covered : {"playback/stats", "timescale"}) {
        EXPECT_FALSE(Overlap(card, Within(t.Control(covered)->ScreenRect(), 1))) << covered;
    }

    // Pressing where Cancel is drawn cancels.
    ty::ui::Element* atCancel = HitAtCentre(t, *dialog->cancelBtn);
    ASSERT_NE(atCancel, nullptr);
    EXPECT_EQ(ty::ui::Press(*atCancel), ty::ui::PressOutcome::Done);
    t.Frames(2);
    EXPECT_FALSE(t.Get<bool>("panels.openDialog"));
    EXPECT_EQ(Snapshot(t), before);
}

// Names from the folder are listed only when they are names a track can
// have (the save dialog's rule, in valid UTF-8), and every listed one opens.
TEST(UIOpenDialog, ListsExactlyTheTracksThatCanBeOpenedAndEachOneOpens) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    const std::vector<std::string> good = {"Plain", "K\u00fcche", "Track 01", " spaced ", "x"};
    for (std::size_t i = 0; i < good.size(); ++i) {
        testing::WriteFile(t.File(good[i] + ".scene"),
                           testing::StraightTrackText(static_cast<int>(i) + 2));
    }
    for (const char* bad : {"my.track.scene", ".scene", "a:b.scene", "back\\slash.scene",
                            "\xff\xfe.scene", "notes.txt", "Plain.scene.bak"}) {
        testing::WriteFile(t.File(bad), testing::StraightTrackText(3));
    }
    std::filesystem::create_directory(t.File("Folder.scene"));

    auto listed = t.controller().saveLoad->GetSceneList();
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected;
    expected.reserve(good.size());
    for (const auto& name : good) expected.push_back(name + ".scene");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);

    for (std::size_t i = 0; i < good.size(); ++i) {
        SCOPED_TRACE(good[i]);
        ASSERT_TRUE(t.Run("press topBar/loadBtn\nframes 1"));
        ASSERT_NE(OpenDialog(t), nullptr);
        EXPECT_EQ(OpenDialog(t)->items().size(), good.size());
        ty::ui::Element* item = t.Control("openDialog/item/" + good[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(ty::ui::Press(*item), ty::ui::PressOutcome::Done);
        t.Frames(2);
        EXPECT_EQ(t.Dump()["notification"], nullptr);
        EXPECT_EQ(t.Get<std::string>("session.title"), good[i]);
        EXPECT_EQ(t.Get<int>("board.dominoes"), static_cast<int>(i) + 2);
        EXPECT_FALSE(t.Get<bool>("panels.openDialog"));
    }
}

TEST(TrackFlows, OpeningATrackReplacesTheBoardAndLeavesNothingToUndo) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    t.AddOneDomino();
    t.controller().session->SetUnsavedChanges(false);
    const std::string text = testing::StraightTrackText(5);
    testing::WriteFile(t.File("Spiral.scene"), text);
    EXPECT_TRUE(t.Run(R"(
        press topBar/loadBtn
        frames 1
        press openDialog/item/Spiral
        frames 1
        expect board.dominoes == 5
        expect board.objects == 5
        expect board.undo == 0
        expect board.redo == 0
        expect session.title == Spiral
        expect session.unsaved == false
        expect panels.openDialog == false
    )"));
    const auto opened = t.Get<std::string>("board.layout");
    EXPECT_TRUE(t.Run("press topBar/undoBtn\nframes 2"));
    EXPECT_EQ(t.Get<std::string>("board.layout"), opened);
    EXPECT_EQ(t.Get<int>("board.objects"), 5);
    // The autosave holds the opened track.
    auto autosaved = ReadLayoutText(testing::ReadFile(t.File("temp")));
    ASSERT_TRUE(autosaved);
    EXPECT_EQ(autosaved.value().layout.size(), 5u);
}

// Quitting right after an open or a new track and starting again shows that board under
// its own title, and saving it again writes that board: no other track's layout ever
// stands under an opened track's name.
TEST(TrackFlows, ARestartAfterOpenOrNewShowsThatBoardUnderItsTitle) {
    struct Case {
        const char* flow;
        const char* script;
        int dominoes;
        const char* title;
    };
    const Case cases[] = {
        {"open", "press topBar/loadBtn\nframes 1\npress openDialog/item/curve\nframes 2", 99,
         "curve"},
        {"new", "press topBar/newBtn\nframes 2", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flow);
        TestGame t;
        const std::string curve = testing::StraightTrackText(99);
        testing::WriteFile(t.File("curve.scene"), curve);
        ASSERT_TRUE(t.PlaceBoard());
        // 31 dominoes built and saved as a track of their own.
        ASSERT_TRUE(t.Run(R"(
            press addDominoBtn/open
            toggle segments/STRAIGHT on
            press tool/confirm
            wait 1
            press tool/confirm
            wait 1
            press tool/confirm
            wait 2
            press tool/done
            press topBar/saveBtn
            frames 1
            type saveDialog/saveInput built
            press saveDialog/saveBtn
            frames 2
            expect board.dominoes == 31
            expect session.title == built
        )"));
        const std::string built = testing::ReadFile(t.File("built.scene"));
        ASSERT_TRUE(t.Run(c.script));
        ASSERT_EQ(t.Get<int>("board.dominoes"), c.dominoes);
        t.Restart();
        ASSERT_TRUE(t.PlaceBoard());
        EXPECT_EQ(t.Get<int>("board.dominoes"), c.dominoes);
        EXPECT_EQ(t.Get<std::string>("session.title"), c.title);
        EXPECT_FALSE(t.Get<bool>("session.unsaved"));
        // Saving again under the title the dialog offers keeps each track what it was.
        if (std::string(c.title).empty()) continue;
        EXPECT_TRUE(t.Run(R"(
            press topBar/saveBtn
            frames 1
            press saveDialog/saveBtn
            expect notification.title == "File Exists"
            press notification/Yes
            frames 2
        )"));
        auto saved = ReadLayoutText(testing::ReadFile(t.File("curve.scene")));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved.value().layout.size(), 99u);
        EXPECT_EQ(testing::ReadFile(t.File("built.scene")), built);
    }
}

// An open whose autosave cannot be written leaves the track untitled: after a restart the
// old board comes back, and no title may name it after the track that was opened.
TEST(TrackFlows, AnOpenWhoseAutosaveFailsLeavesTheTrackUntitled) {
    TestGame t;
    testing::WriteFile(t.File("curve.scene"), testing::StraightTrackText(9));
    ASSERT_TRUE(t.PlaceBoard());
    t.AddOneDomino();
    t.controller().session->SetUnsavedChanges(false);
    std::filesystem::remove(t.File("temp"));
    std::filesystem::create_directory(t.File("temp"));  // every autosave write now fails
    EXPECT_TRUE(t.Run(R"(
        press topBar/loadBtn
        frames 1
        press openDialog/item/curve
        frames 2
        expect board.dominoes == 9
        expect notification.title == "Autosave Failed"
        expect session.title == ""
    )"));
}

// The board also takes an opened track as text: good text replaces the board
// and its history, text that cannot be read changes nothing.
TEST(TrackFlows, TheBoardTakesAnOpenedTrackAsTextAndRefusesBadText) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    t.AddOneDomino();
    DominoPlacer& board = *t.controller().placer;
    const std::string before = t.Get<std::string>("board.layout");
    for (const std::string& bad : {std::string(), std::string("{\"layout\":[]}"),
                                   testing::StraightTrackText(3).substr(0, 20)}) {
        board.LoadTrackCallback(bad);
        t.Frames(1);
        EXPECT_EQ(t.Get<std::string>("board.layout"), before) << bad;
        EXPECT_GT(t.Get<int>("board.undo"), 0) << bad;
    }
    board.LoadTrackCallback(testing::StraightTrackText(3));
    t.Frames(1);
    EXPECT_EQ(t.Get<int>("board.dominoes"), 3);
    EXPECT_EQ(t.Get<int>("board.objects"), 3);
    EXPECT_EQ(t.Get<int>("board.undo"), 0);
}

// A track whose name holds spaces is picked by its path as it stands, in
// quotes or not.
TEST(TrackFlows, ATrackNamedWithSpacesIsPickedByItsPath) {
    for (const char* press :
         {"press openDialog/item/Track 01", R"(press "openDialog/item/Track 01")",
          "press 'openDialog/item/Track 01'"}) {
        SCOPED_TRACE(press);
        TestGame t;
        ASSERT_TRUE(t.PlaceBoard());
        testing::WriteFile(t.File("Track 01.scene"), testing::StraightTrackText(3));
        testing::WriteFile(t.File("Track.scene"), testing::StraightTrackText(2));
        EXPECT_TRUE(t.Run("press topBar/loadBtn\nframes 1\n" + std::string(press) +
                          "\nframes 1\nexpect session.title == \"Track 01\""));
        EXPECT_EQ(t.Get<int>("board.dominoes"), 3);
    }
}

TEST(TrackFlows, OpenWithUnsavedChangesAnsweredYesOnlySaves) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    testing::WriteFile(t.File("Other.scene"), testing::StraightTrackText(3));
    t.controller().session->SetUnsavedChanges(true);
    EXPECT_TRUE(t.Run(R"(
        press topBar/loadBtn
        expect notification.title == "Unsaved Changes"
        expect notification.message == "Would you like to save the current scene first?"
        press notification/Yes
        frames 1
        expect panels.saveDialog == true
        expect panels.openDialog == false
        type saveDialog/saveInput Mine
        press saveDialog/saveBtn
        frames 2
        expect session.unsaved == false
        expect board.dominoes == 1
        press topBar/loadBtn
        expect notification == null
        frames 1
        expect panels.openDialog == true
    )"));
    EXPECT_TRUE(std::filesystem::exists(t.File("Mine.scene")));
}

TEST(TrackFlows, OpenWithUnsavedChangesAnsweredNoOpensWithoutSaving) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    t.controller().session->SetUnsavedChanges(true);
    EXPECT_TRUE(t.Run(R"(
        press topBar/loadBtn
        press notification/No
        frames 1
        expect panels.openDialog == true
        expect panels.saveDialog == false
    )"));
}

TEST(TrackFlows, NewWithoutUnsavedChangesClearsAtOnceAndKeepsTheToolRunning) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    t.AddOneDomino();
    t.controller().session->SetUnsavedChanges(false);
    t.controller().session->SetTitle("Old");
    t.controller().tool->SetMode(ToolMode::DIAMOND);
    int announced = 0;
    t.controller().tool->OnChange.Subscribe([&](ToolMode, ToolMode now) {
        if (now == ToolMode::DIAMOND) ++announced;
    });
    EXPECT_TRUE(t.Run(R"(
        press topBar/newBtn
        expect notification == null
        expect board.dominoes == 1
        expect board.undo == 0
        expect board.redo == 0
        expect session.title == ""
        expect session.unsaved == false
        expect tool.currentMode == DIAMOND
    )"));
    EXPECT_EQ(announced, 1);
}

TEST(TrackFlows, NewWithUnsavedChangesAsksFirst) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    t.AddOneDomino();
    ASSERT_TRUE(t.Get<bool>("session.unsaved"));
    EXPECT_TRUE(t.Run(R"(
        press topBar/newBtn
        expect notification.title == "Unsaved Changes"
        expect board.dominoes == 2
        press notification/No
        expect board.dominoes == 1
        expect session.unsaved == false
    )"));
}

// Each bad file: the user is told, the dialog goes and the board, both
// stacks, the title and the unsaved flag stay exactly as they were.
TEST(TrackFlows, ABadTrackFileIsReportedAndChangesNothing) {
    const std::string good = testing::StraightTrackText(4);
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> spoil;  // after the list is shown
        const char* says = "";                               // in the message, when given
    };
    const std::vector<Case> cases = {
        {"corrupt", [](const std::string& p) { testing::WriteFile(p, "{\"layout\":[{]"); }},
        {"truncated",
         [&](const std::string& p) { testing::WriteFile(p, good.substr(0, good.size() / 2)); }},
        {"not a layout", [](const std::string& p) { testing::WriteFile(p, "[1,2,3]"); }},
        {"no domino", [](const std::string& p) { testing::WriteFile(p, "{\"layout\":[]}"); }},
        {"huge",
         [&](const std::string& p) {
             // Its size is refused before a byte is read, so a sparse tail will do.
             std::filesystem::resize_file(p, good.size() + kMaxLayoutTextBytes);
         },
         // The wording of every reader of track files; the size reads as over the limit.
         "is too large to be a track (256.1 MiB, and a track holds at most 256 MiB"},
        {"vanished", [](const std::string& p) { std::filesystem::remove(p); }},
        {"unreadable",
         [&](const std::string& p) {
             if (root) {
                 // Permissions do not hold for root: a folder in its place.
                 std::filesystem::remove(p);
                 std::filesystem::create_directory(p);
             } else {
                 ::chmod(p.c_str(), 0);
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame t;
        ASSERT_TRUE(t.PlaceBoard());
        t.AddOneDomino();
        t.controller().session->SetTitle("Before");
        t.controller().session->SetUnsavedChanges(false);
        testing::WriteFile(t.File("Bad.scene"), good);
        const BoardSnapshot before = Snapshot(t);
        EXPECT_TRUE(t.Run("press topBar/loadBtn\nframes 1"));
        c.spoil(t.File("Bad.scene"));
        EXPECT_TRUE(t.Run(R"(
            press openDialog/item/Bad
            frames 1
            expect notification.title == "Cannot Open Track"
            expect panels.openDialog == false
        )"));
        const auto message = t.Get<std::string>("notification.message");
        EXPECT_NE(message.find("Bad"), std::string::npos);
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(t.Dump()["notification"]["buttons"], nlohmann::ordered_json::array({"OK"}));
        EXPECT_TRUE(t.Run("press notification/OK\nframes 2"));
        EXPECT_EQ(Snapshot(t), before);
    }
}

// Saving, opening and the autosave share one size limit, far above what the
// game builds: a track of 50,000 dominoes (over 4 MiB) opens.
TEST(TrackFlows, ATrackOfFiftyThousandDominoesOpens) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    const std::string track = GridLayoutOf(50'000);
    ASSERT_GT(track.size(), std::size_t{4} << 20);
    testing::WriteFile(t.File("Long.scene"), track);
    EXPECT_TRUE(t.Run(R"(
        press topBar/loadBtn
        frames 1
        press openDialog/item/Long
        frames 1
        expect notification == null
        expect session.title == Long
        expect board.dominoes == 50000
    )"));
}

// A track text over the limit is not written; the player is told the limit and
// what to do, and the title and the unsaved flag stay.
TEST(TrackFlows, ATrackOverTheSizeLimitIsNotSaved) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    t.controller().session->SetTitle("Huge");
    t.controller().session->SetUnsavedChanges(true);
    t.controller().saveLoad->SaveTrack(std::string(kMaxLayoutTextBytes + 1, ' '));
    EXPECT_TRUE(t.Run(R"(
        frames 1
        press saveDialog/saveBtn
        frames 2
        expect notification.title == "Cannot Save Track"
        expect session.title == Huge
        expect session.unsaved == true
    )"));
    const std::string message = t.Get<std::string>("notification.message");
    for (const char* part :
         {"\"Huge\" is too large to be saved", "(256.1 MiB, and a track holds at most 256 MiB",
          "about 2.5 million dominoes", "Remove some dominoes and save again."}) {
        EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
    }
    EXPECT_FALSE(std::filesystem::exists(t.File("Huge.scene")));
}

// An autosave that cannot be written is shown to the player once, not at every
// edit; the log keeps every failure.
TEST(TrackFlows, AFailingAutosaveIsShownOnceNotAtEveryEdit) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    // A folder where the autosave goes: every write of it fails.
    std::filesystem::create_directory(t.File("temp"));
    EXPECT_TRUE(t.Run(R"(
        press addDominoBtn/open
        toggle segments/STRAIGHT on
        press tool/confirm
        frames 2
        expect notification.title == "Autosave Failed"
    )"));
    EXPECT_NE(t.Get<std::string>("notification.message").find("Save it under a name to keep it"),
              std::string::npos);
    EXPECT_TRUE(t.Run(R"(
        press notification/OK
        frames 1
        press tool/confirm
        frames 2
        press tool/confirm
        frames 2
        expect notification == null
        expect board.dominoes == 31
    )"));
    EXPECT_EQ(t.LogCount("Autosave failed"), 2);
}

// A text over the limit fails the autosave like a write that fails; a write
// that succeeds ends the run of failures, so the next one is shown again.
TEST(TrackFlows, AnAutosaveOverTheSizeLimitIsShownOncePerRunOfFailures) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    SaveLoad& storage = *t.controller().saveLoad;
    const std::string huge(kMaxLayoutTextBytes + 1, ' ');
    auto shown = [&t] {
        const auto dump = t.Dump();
        const bool up = !dump["notification"].is_null();
        if (up) {
            EXPECT_EQ(dump["notification"]["title"], "Autosave Failed");
            const std::string message = dump["notification"]["message"];
            EXPECT_NE(message.find("256 MiB"), std::string::npos) << message;
            EXPECT_NE(message.find("Remove some dominoes"), std::string::npos) << message;
            EXPECT_TRUE(t.Run("press notification/OK\nframes 1"));
        }
        return up;
    };
    EXPECT_FALSE(storage.SaveTemp(huge));
    EXPECT_TRUE(shown());
    EXPECT_FALSE(storage.SaveTemp(huge));
    EXPECT_FALSE(shown());
    EXPECT_TRUE(storage.SaveTemp(testing::StraightTrackText(2)));
    EXPECT_FALSE(storage.SaveTemp(huge));
    EXPECT_TRUE(shown());
    EXPECT_EQ(testing::ReadFile(t.File("temp")), testing::StraightTrackText(2));
}

using testing::RawRecord;
using testing::RawTrack;
constexpr const char* kIdentity = testing::kIdentityText;
constexpr const char* kBom = "\xEF\xBB\xBF";

// Far-away dominoes and a doubled byte-order mark are refused with the reason, and change
// nothing; a single byte-order mark is the file's own and the track opens.
TEST(TrackFlows, HostileTracksAreRefusedWithTheReason) {
    const struct {
        const char* name;
        std::string text;
        const char* reason;  // empty: the track opens
    } cases[] = {
        {"32 dominoes at 1e20 m",
         RawTrack(std::vector(32, RawRecord(R"({"x":1e20,"y":0,"z":1e20})", kIdentity))),
         "within 5000 m of the board's origin"},
        {"32 dominoes at 1.75e38 m",
         RawTrack(
             std::vector(32, RawRecord(R"({"x":1.75e38,"y":1.75e38,"z":1.75e38})", kIdentity))),
         "within 5000 m of the board's origin"},
        {"two byte-order marks", std::string(kBom) + kBom + testing::StraightTrackText(4),
         "found a byte-order mark"},
        {"one byte-order mark", kBom + testing::StraightTrackText(4), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame t;
        ASSERT_TRUE(t.PlaceBoard());
        t.AddOneDomino();
        t.controller().session->SetUnsavedChanges(false);
        const BoardSnapshot before = Snapshot(t);
        testing::WriteFile(t.File("Far.scene"), c.text);
        ASSERT_TRUE(t.Run("press topBar/loadBtn\nframes 1\npress openDialog/item/Far\nframes 2"));
        if (std::string_view(c.reason).empty()) {
            EXPECT_EQ(t.Get<int>("board.dominoes"), 4);
            EXPECT_EQ(t.Get<std::string>("session.title"), "Far");
            continue;
        }
        EXPECT_EQ(t.Get<std::string>("notification.title"), "Cannot Open Track");
        EXPECT_THAT(t.Get<std::string>("notification.message"), ::testing::HasSubstr(c.reason));
        EXPECT_TRUE(t.Run("press notification/OK\nframes 2"));
        EXPECT_EQ(Snapshot(t), before);
    }
}

// A last record turned by a rotation far from unit length once made every added domino NaN,
// which the autosave wrote as 0: the run came back piled up at the origin. The rotation is
// read at unit length, so the run goes on from the last domino.
TEST(TrackFlows, ARunAddedAfterANonsenseRotationIsWhereItShouldBe) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    const std::string text = RawTrack(
        {RawRecord(R"({"x":0,"y":0,"z":0})", kIdentity),
         RawRecord(R"({"x":0,"y":0,"z":0.02})", R"({"x":3e38,"y":3e38,"z":3e38,"w":3e38})")});
    ASSERT_TRUE(ReadLayoutText(text).ok()) << text;
    testing::WriteFile(t.File("Twisted.scene"), text);
    ASSERT_TRUE(t.Run(R"(
        press topBar/loadBtn
        frames 1
        press openDialog/item/Twisted
        frames 2
        expect board.dominoes == 2
        press addDominoBtn/open
        toggle segments/STRAIGHT on
        press tool/confirm
        frames 30
    )"));
    auto saved = ReadLayoutText(testing::ReadFile(t.File("temp")));
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    const std::vector<Domino>& records = saved.value().layout;
    ASSERT_GT(records.size(), 3u);
    EXPECT_EQ(t.Get<int>("board.dominoes"), static_cast<int>(records.size()));
    // Each a step further from the last domino of the track, none back at the origin.
    const float step = Length(records[2].p - records[1].p);
    EXPECT_GT(step, 0.01f);
    for (size_t i = 2; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_NEAR(Length(records[i].p - records[1].p), step * static_cast<float>(i - 1), 1e-4f);
        EXPECT_NEAR(ty::Norm(records[i].r), 1.0f, 1e-5f);
    }
}

// A board holding a number the text cannot (no reader lets one in; here it is put there
// directly) is not saved with zeros in its place: the player is told, and no dialog opens.
TEST(TrackFlows, ATrackThatCannotBeWrittenIsNotSaved) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    t.AddOneDomino();
    t.controller().placer->currentLayout.layout.back().p.x =
        std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(t.Run(R"(
        press topBar/saveBtn
        frames 1
        expect notification.title == "Cannot Save Track"
        expect panels.saveDialog == false
    )"));
    EXPECT_THAT(t.Get<std::string>("notification.message"),
                ::testing::HasSubstr("record 1 key \"p\".\"x\" is NaN"));
    EXPECT_TRUE(ty::ListFiles(t.folder(), ".scene").value().empty());
}

// A chosen name is checked again before the file is read (only code can
// choose a name that is not listed); the message reads like the others.
TEST(TrackFlows, AChosenNameThatIsNotATrackNameIsRefused) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    testing::WriteFile(t.File("my.track.scene"), testing::StraightTrackText(3));
    const BoardSnapshot before = Snapshot(t);
    ASSERT_TRUE(t.Run("press topBar/loadBtn\nframes 1"));
    ASSERT_NE(OpenDialog(t), nullptr);
    OpenDialog(t)->HandleFileSelect("my.track.scene");
    t.Frames(2);
    EXPECT_EQ(t.Get<std::string>("notification.title"), "Cannot Open Track");
    EXPECT_EQ(t.Get<std::string>("notification.message"),
              "The track \"my.track\" does not have a valid track name. Your board is unchanged.");
    EXPECT_FALSE(t.Get<bool>("panels.openDialog"));
    EXPECT_EQ(Snapshot(t), before);
}

TEST(TrackFlows, ADataFolderThatCannotBeListedIsReported) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    const BoardSnapshot before = Snapshot(t);
    std::filesystem::remove_all(t.folder());
    EXPECT_TRUE(t.Run(R"(
        press topBar/loadBtn
        frames 2
        expect notification.title == "Cannot List Tracks"
        expect panels.openDialog == false
    )"));
    EXPECT_EQ(Snapshot(t), before);
}

// A writer killed at any moment leaves the old or the new file, never a mix.
TEST(TrackStorage, AWriteKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    TestGame t;
    const std::string path = t.File("Big.scene");
    const std::string a(2u << 20, 'a');
    const std::string b(3u << 20, 'b');
    ASSERT_TRUE(ty::WriteFileAtomic(path, a).ok());
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                if (!ty::WriteFileAtomic(path, (i % 2) ? a : b).ok()) ::_exit(2);
            }
        }
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed in round " << round;
        const std::string now = testing::ReadFile(path);
        ASSERT_TRUE(now == a || now == b)
            << "torn file in round " << round << ", size " << now.size();
    }
}

// The temporary files of writes killed mid-way are gone after the next start. A write
// into the folder removes them too, so one killed writer's file is there to see at a time.
TEST(TrackStorage, WritesKilledMidWayLeaveNothingAfterTheNextStart) {
    TestGame t;
    const std::string path = t.File("Big.scene");
    const std::string a(2u << 20, 'a');
    ASSERT_TRUE(ty::WriteFileAtomic(path, a).ok());
    // Whether a temporary file of process `writer` is in the folder (any writer's: 0).
    auto temporaryOf = [&t](pid_t writer) {
        const std::string digits = std::to_string(writer);
        const std::string owner = std::string(10 - digits.size(), '0') + digits + "-";
        for (const auto& e : std::filesystem::directory_iterator(t.folder())) {
            const std::string name = e.path().filename().string();
            if (!name.starts_with(ty::kTempFilePrefix)) continue;
            if (writer == 0 || name.find(owner) == ty::kTempFilePrefix.size()) return true;
        }
        return false;
    };
    // Each writer is killed while a temporary file of its own is there to see; most kills
    // leave it behind.
    for (int round = 0; round < 20 && !temporaryOf(0); ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                if (!ty::WriteFileAtomic(path, a).ok()) ::_exit(2);
            }
        }
        while (!temporaryOf(child)) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed in round " << round;
    }
    ASSERT_TRUE(temporaryOf(0));
    t.Restart();
    EXPECT_FALSE(temporaryOf(0));
    EXPECT_EQ(testing::ReadFile(path), a);
}

}  // namespace
}  // namespace Orvane::Toppleyard
