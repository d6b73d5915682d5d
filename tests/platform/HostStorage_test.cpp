// What the file layer tells the host's lasting storage (platform/HostStorage.h), and the
// sweep of temporary files where the host writes its folder alone.

#include "platform/HostStorage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "platform/Preferences.h"
#include "tests/FakeHostStorage.h"

namespace ty {
namespace {

namespace fs = std::filesystem;
using Orvane::Toppleyard::testing::FakeHostStorage;

std::string Contents(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The host copies what a write announces: by then the target holds the new content in
// whole, under its own name, and the ticket is the one the host gave for it. A write that
// fails announces nothing.
TEST(HostStorage, AWriteIsAnnouncedOnceItsTargetHoldsItInWhole) {
    FakeHostStorage host;
    TempFolder folder("ty-host");
    const std::string target = folder.File("track.scene");
    std::vector<std::string> seen;
    host.onWritten = [&](const std::string& path) { seen.push_back(Contents(path)); };

    const auto first = WriteFileAtomicTicketed(target, "first");
    const auto second = WriteFileAtomicTicketed(target, "the second, longer");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(host.written, (std::vector<std::string>{target, target}));
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "the second, longer"}));
    EXPECT_EQ(first.value(), WriteTicket{1});
    EXPECT_EQ(second.value(), WriteTicket{2});
    EXPECT_EQ(host.Status(second.value()).state, StoreState::Pending);

    EXPECT_FALSE(WriteFileAtomicTicketed(folder.File("missing/track.scene"), "x"));
    EXPECT_EQ(host.written.size(), 2u);

    // The preference store keeps the ticket of its last write for whoever reports it.
    Preferences prefs(folder.File("preferences.json"));
    EXPECT_EQ(prefs.lastWriteTicket(), WriteTicket{});
    prefs.SetInt("musicEnabled", 0);
    EXPECT_EQ(prefs.lastWriteTicket(), WriteTicket{3});
    EXPECT_EQ(host.written.back(), folder.File("preferences.json"));
}

// In the browser the process id never changes, so a temporary file left by a write that
// never finished carries the running game's id; where the host writes the folder alone,
// and so no write is under way when the sweep runs, every temporary there goes. Elsewhere
// the game's own stay, as the sweep cannot tell them from a write under way.
TEST(HostStorage, TheSweepRemovesEveryTemporaryWhereTheHostWritesTheFolderAlone) {
    FakeHostStorage host;
    TempFolder alone("ty-host-alone"), shared("ty-host-shared");
    host.soleWriterOf = alone.path();
    for (const TempFolder* folder : {&alone, &shared}) {
        std::ofstream(TempFileBeside(folder->File("temp")), std::ios::binary) << "left";
        std::ofstream(TempFileBeside(folder->File("kept.scene")), std::ios::binary) << "left";
        std::ofstream(folder->File("kept.scene"), std::ios::binary) << "a track";
    }
    auto names = [](const TempFolder& folder) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder.path())) {
            out.push_back(e.path().filename().string());
        }
        return out;
    };

    EXPECT_EQ(SweepStaleTempFiles(alone.path()), 2);
    EXPECT_EQ(names(alone), (std::vector<std::string>{"kept.scene"}));
    EXPECT_EQ(SweepStaleTempFiles(shared.path()), 0);
    EXPECT_EQ(names(shared).size(), 3u);
}

}  // namespace
}  // namespace ty
