// Files of the data folder that the game cannot use at start (the autosave, the
// preferences) are kept aside whole, under a name that says what they are, and the
// player is told once where they are.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/LayoutText.h"
#include "platform/Files.h"
#include "tests/GameTestKit.h"
#include "tracks/SaveLoad.h"

namespace Orvane::Toppleyard {
namespace {

namespace fs = std::filesystem;
using testing::TestGame;

// A file of `bytes` bytes that reads as zeros, without taking the room.
void MakeSparse(const std::string& path, off_t bytes) {
    testing::WriteFile(path, "");
    ASSERT_EQ(::truncate(path.c_str(), bytes), 0);
}

// The files in `folder` whose names start with `name` + the kept-aside mark.
std::vector<std::string> KeptAside(const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string file = e.path().filename().string();
        if (file.rfind(name + std::string(ty::kKeptAsideMark), 0) == 0) found.push_back(file);
    }
    return found;
}

struct DamagedFile {
    const char* what;
    // Puts the damaged files into a data folder.
    std::function<void(const std::string& folder)> make;
    bool autosave;     // the autosave is among them
    bool preferences;  // the preferences are among them
    const char* title;
};

const std::string kGoodPreferences = R"({"musicEnabled": 0, "TrackTitle": "curve"})";

std::vector<DamagedFile> DamagedFiles() {
    auto autosave = [](std::string text) {
        return [text](const std::string& folder) {
            testing::WriteFile(folder + "/temp", text);
            testing::WriteFile(folder + "/preferences.json", kGoodPreferences);
        };
    };
    auto preferences = [](std::string text) {
        return [text](const std::string& folder) {
            testing::WriteFile(folder + "/temp", testing::StraightTrackText(7));
            testing::WriteFile(folder + "/preferences.json", text);
        };
    };
    return {
        {"autosave cut short", autosave(testing::StraightTrackText(12).substr(0, 150)), true, false,
         "Autosave Damaged"},
        {"empty autosave", autosave(""), true, false, "Autosave Damaged"},
        {"autosave without a domino", autosave(R"({"layout":[]})"), true, false,
         "Autosave Damaged"},
        {"autosave of stray bytes", autosave("\x01\xff\xfe garbage"), true, false,
         "Autosave Damaged"},
        {"autosave over the size limit",
         [](const std::string& folder) {
             MakeSparse(folder + "/temp", static_cast<off_t>(kMaxLayoutTextBytes) + 1);
             testing::WriteFile(folder + "/preferences.json", kGoodPreferences);
         },
         true, false, "Autosave Damaged"},
        {"autosave that is a folder",
         [](const std::string& folder) {
             fs::create_directory(folder + "/temp");
             testing::WriteFile(folder + "/temp/inside", "kept");
             testing::WriteFile(folder + "/preferences.json", kGoodPreferences);
         },
         true, false, "Autosave Damaged"},
        {"preferences cut short", preferences(R"({"musicEnabled": 0, "Track)"), false, true,
         "Settings Damaged"},
        {"preferences that are not an object", preferences("[1, 2]"), false, true,
         "Settings Damaged"},
        {"preferences over their size limit",
         [](const std::string& folder) {
             testing::WriteFile(folder + "/temp", testing::StraightTrackText(7));
             MakeSparse(folder + "/preferences.json",
                        static_cast<off_t>(ty::Preferences::kMaxFileBytes) + 1);
         },
         false, true, "Settings Damaged"},
        {"both",
         [](const std::string& folder) {
             testing::WriteFile(folder + "/temp", "{\"layout\":[{");
             testing::WriteFile(folder + "/preferences.json", "{\"musicEnabled\": 0,");
         },
         true, true, "Damaged Files Kept"},
    };
}

// Each damaged file is moved aside byte for byte, the player is told once and in words
// where it is, the game starts from what is left (a single domino, the default settings,
// no title), and the kept file is never listed, swept, or written over afterwards.
TEST(DamagedFiles, AreKeptAsideWholeAndThePlayerIsToldOnceWhere) {
    for (const DamagedFile& c : DamagedFiles()) {
        SCOPED_TRACE(c.what);
        ty::TempFolder folder;
        c.make(folder.path());
        auto bytesOf = [&](const std::string& name) {
            const std::string path = folder.File(name);
            return fs::is_regular_file(path) ? testing::ReadFile(path) : std::string("<folder>");
        };
        const std::string autosaveBytes = c.autosave ? bytesOf("temp") : "";
        const std::string preferenceBytes = c.preferences ? bytesOf("preferences.json") : "";

        TestGame t(folder.path());
        t.Frames(2);
        const auto notification = t.Dump()["notification"];
        ASSERT_FALSE(notification.is_null());
        EXPECT_EQ(notification["title"], c.title);
        const std::string message = notification["message"];
        EXPECT_NE(message.find(folder.path()), std::string::npos) << message;

        const auto keptAutosave = KeptAside(folder.path(), "temp");
        const auto keptPreferences = KeptAside(folder.path(), "preferences.json");
        ASSERT_EQ(keptAutosave.size(), c.autosave ? 1u : 0u);
        ASSERT_EQ(keptPreferences.size(), c.preferences ? 1u : 0u);
        if (c.autosave) {
            EXPECT_NE(message.find("\"" + keptAutosave[0] + "\""), std::string::npos) << message;
            EXPECT_NE(message.find("single domino"), std::string::npos) << message;
            EXPECT_EQ(bytesOf(keptAutosave[0]), autosaveBytes);
            if (autosaveBytes == "<folder>") {
                EXPECT_EQ(testing::ReadFile(folder.File(keptAutosave[0] + "/inside")), "kept");
            }
            EXPECT_EQ(t.Get<int>("board.dominoes"), 1);
            EXPECT_EQ(t.Get<std::string>("session.title"), "");
        } else {
            EXPECT_EQ(t.Get<int>("board.dominoes"), 7);
        }
        if (c.preferences) {
            EXPECT_NE(message.find("\"" + keptPreferences[0] + "\""), std::string::npos) << message;
            EXPECT_NE(message.find("defaults"), std::string::npos) << message;
            EXPECT_EQ(bytesOf(keptPreferences[0]), preferenceBytes);
            EXPECT_TRUE(t.Get<bool>("settings.music"));  // the default, not the damaged 0
        } else {
            EXPECT_FALSE(t.Get<bool>("settings.music"));
        }

        // Played on: an edit writes a fresh autosave, the settings a fresh file; the kept
        // files stay, unlisted and unswept, and nothing is said again at the next start.
        ASSERT_TRUE(t.Run("press notification/OK\nframes 1"));
        ASSERT_TRUE(t.PlaceBoard());
        ASSERT_TRUE(t.Run(R"(
            press addDominoBtn/open
            toggle segments/STRAIGHT on
            press tool/confirm
            wait 2
            press tool/done
            press topBar/settingsBtn
            toggle settingsMenu/sound off
        )"));
        EXPECT_TRUE(ReadLayoutText(testing::ReadFile(folder.File("temp"))));
        EXPECT_EQ(ty::SweepStaleTempFiles(folder.path()), 0);
        EXPECT_TRUE(t.controller().saveLoad->GetSceneList().empty());
        t.Restart();
        t.Frames(2);
        EXPECT_TRUE(t.Dump()["notification"].is_null());
        EXPECT_EQ(KeptAside(folder.path(), "temp"), keptAutosave);
        EXPECT_EQ(KeptAside(folder.path(), "preferences.json"), keptPreferences);
        if (c.autosave) {
            EXPECT_EQ(bytesOf(keptAutosave[0]), autosaveBytes);
        }
        if (c.preferences) {
            EXPECT_EQ(bytesOf(keptPreferences[0]), preferenceBytes);
        }
    }
}

// A second damaged autosave in the same second gets a name of its own: nothing kept
// earlier is written over.
TEST(DamagedFiles, ASecondDamagedFileKeepsTheFirst) {
    ty::TempFolder folder;
    std::vector<std::string> contents = {"first {", "second {", "third {"};
    for (const std::string& text : contents) {
        testing::WriteFile(folder.File("temp"), text);
        auto kept = ty::KeepAside(folder.File("temp"));
        ASSERT_TRUE(kept) << kept.error();
    }
    std::vector<std::string> found;
    for (const std::string& name : KeptAside(folder.path(), "temp")) {
        found.push_back(testing::ReadFile(folder.File(name)));
    }
    std::sort(found.begin(), found.end());
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(found, contents);
    EXPECT_FALSE(fs::exists(folder.File("temp")));
}

}  // namespace
}  // namespace Orvane::Toppleyard
