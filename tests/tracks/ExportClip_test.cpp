// The clip of the fall from the game: Export clip in the settings menu runs the program's
// own replay command beside the game and says where the clip went, or why there is none.

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/GameTestKit.h"
#include "tests/VideoClip.h"
#include "tracks/ClipExport.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

// A guard for the suite, not a measure: the command runs in real time while the game's
// frames are stepped as fast as they go, and the sanitizer build is slow.
constexpr int kFrameBound = 5'000'000;

// The game's clip maker, running the built program with a small clip.
ClipExport& SmallClips(TestGame& t) {
    auto* clip = t.world().FindObjectOfType<ClipExport>(true);
    EXPECT_NE(clip, nullptr);
    clip->program = TOPPLEYARD_BIN;
    // The command is this build's program: in the sanitizer build its GL driver (Mesa) keeps
    // allocations it never frees, so its leak report is off (this process read its own
    // options when it started).
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options =
        std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    clip->size = "64x64";
    clip->fps = "10";
    return *clip;
}

// Steps frames until the command has ended; the number of frames it took, or -1.
int FramesUntilDone(TestGame& t, ClipExport& clip, std::string* progressSeen = nullptr) {
    for (int i = 0; i < kFrameBound; ++i) {
        if (!clip.busy()) return i;
        t.Frames(1);
        if (progressSeen && progressSeen->empty()) {
            const auto dump = t.Dump();
            if (const auto* m = FindInDump(dump, "notification.message");
                m && m->is_string() &&
                m->get<std::string>().find("dominoes toppled") != std::string::npos) {
                *progressSeen = m->get<std::string>();
            }
        }
    }
    return -1;
}

// The data folder's temporaries (a track copy written for the command).
int Temporaries(const std::string& folder) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.path().filename().string().rfind(".toppleyard-tmp-", 0) == 0) ++n;
    }
    return n;
}

constexpr const char* kOpenGarden = R"(
    press topBar/loadBtn
    frames 1
    press openDialog/item/Garden
    frames 2
    expect session.title == Garden
    press topBar/settingsBtn
    frames 20
)";

// A saved track's clip is NAME.mp4 beside NAME.scene: a notification shows it is being
// made, a second press meanwhile says so, and when it is done the game says where it is.
TEST(ExportClip, WritesTheTracksClipBesideItAndSaysWhere) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    testing::WriteFile(t.File("Garden.scene"), testing::StraightTrackText(8));
    ClipExport& clip = SmallClips(t);
    ASSERT_TRUE(t.Run(std::string(kOpenGarden) + R"(
        press settingsMenu/exportClip
        expect notification.title == "Making a clip"
        expect notification.message contains Garden.mp4
        press notification/OK
        frames 1
        press settingsMenu/exportClip
        expect notification.title == "Export clip"
        expect notification.message contains "Garden.mp4 is still being made"
        press notification/OK
    )"));
    ASSERT_GE(FramesUntilDone(t, clip), 0);
    ASSERT_TRUE(t.Run(std::string(R"(
        frames 1
        expect notification.title == "Clip saved"
        expect notification.message contains Garden.mp4
        expect notification.message contains ")") +
                      t.folder() + R"("
        press notification/OK
        expect notification == null
    )"));
    const auto info = testing::DecodeClip(t.File("Garden.mp4"));
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.codec, "h264");
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 64);
    EXPECT_GT(info.frames, 0);
    EXPECT_EQ(Temporaries(t.folder()), 0);
}

// A track never saved is written to a temporary track for the command and its clip takes
// the autosave's name; the notification counts the dominoes as they topple, and the
// temporary track is gone afterwards.
TEST(ExportClip, AnUnsavedTrackIsClippedUnderTheAutosaveNameWithProgress) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    ClipExport& clip = SmallClips(t);
    ASSERT_TRUE(t.Run(R"(
        press topBar/settingsBtn
        frames 20
        press settingsMenu/exportClip
        expect notification.title == "Making a clip"
    )"));
    EXPECT_EQ(Temporaries(t.folder()), 1) << "the board's track, written for the command";
    std::string progress;
    ASSERT_GE(FramesUntilDone(t, clip, &progress), 0);
    EXPECT_NE(progress.find("temp.mp4"), std::string::npos) << progress;
    EXPECT_NE(progress.find(" of "), std::string::npos) << progress;
    ASSERT_TRUE(t.Run(R"(
        frames 1
        expect notification.title == "Clip saved"
        expect notification.message contains temp.mp4
    )"));
    EXPECT_TRUE(testing::DecodeClip(t.File("temp.mp4")).ok);
    EXPECT_EQ(Temporaries(t.folder()), 0);
}

// The command's own message of failure reaches the player.
TEST(ExportClip, TheCommandsFailureIsShownInWords) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    testing::WriteFile(t.File("Garden.scene"), testing::StraightTrackText(8));
    std::filesystem::create_directory(t.File("Garden.mp4"));  // a folder where the clip goes
    ClipExport& clip = SmallClips(t);
    ASSERT_TRUE(t.Run(std::string(kOpenGarden) + "press settingsMenu/exportClip"));
    ASSERT_GE(FramesUntilDone(t, clip), 0);
    ASSERT_TRUE(t.Run(R"(
        frames 1
        expect notification.title == "Export clip"
        expect notification.message contains "could not be made"
        expect notification.message contains folder
    )"));
    EXPECT_TRUE(std::filesystem::is_directory(t.File("Garden.mp4")));
    EXPECT_EQ(Temporaries(t.folder()), 0);
}

// Quitting while the clip is made ends the command (gone, not even left to be reaped), which
// leaves neither a clip nor a temporary behind.
TEST(ExportClip, QuittingEndsTheCommand) {
    testing::TempFolder folder;
    int pid = -1;
    {
        TestGame t(folder.path());
        ASSERT_TRUE(t.PlaceBoard());
        testing::WriteFile(t.File("Garden.scene"), testing::StraightTrackText(8));
        ClipExport& clip = SmallClips(t);
        ASSERT_TRUE(t.Run(std::string(kOpenGarden) + "press settingsMenu/exportClip"));
        ASSERT_TRUE(clip.busy());
        pid = clip.commandPid();
        ASSERT_GT(pid, 0);
    }
    errno = 0;
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/Garden.mp4"));
    EXPECT_EQ(Temporaries(folder.path()), 0);
}

}  // namespace
}  // namespace Orvane::Toppleyard
