#include "platform/BackgroundWrite.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"

namespace ty {
namespace {

// A write function that records what it writes and holds each write until let go, so that
// a test lines writes up behind one under way.
struct GatedDisk {
    BackgroundFileWriter::WriteFunction Function() {
        return [this](const std::string&, std::string_view data) -> Result<void> {
            std::unique_lock lock(mutex);
            ++started;
            changed.notify_all();
            changed.wait(lock, [&] { return open || letGo > 0; });
            if (letGo > 0) --letGo;
            written.emplace_back(data);
            if (data == failWith) return Failure{"the disk is full"};
            return {};
        };
    }
    void WaitForStarted(int n) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started >= n; });
    }
    void LetOneGo() {
        std::lock_guard lock(mutex);
        ++letGo;
        changed.notify_all();
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    std::vector<std::string> Written() {
        std::lock_guard lock(mutex);
        return written;
    }

    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    int letGo = 0;
    bool open = false;
    std::string failWith = "\x01";
    std::vector<std::string> written;
};

// Writes asked for while one is under way reach the disk in order, the newest in place of
// those it supersedes, and never an older after a newer.
TEST(BackgroundFileWriterThreads, WritesInOrderTheNewestInPlaceOfThoseWaiting) {
    GatedDisk disk;
    std::vector<std::string> written;
    {
        BackgroundFileWriter writer("temp", disk.Function());
        writer.Write("1");
        disk.WaitForStarted(1);
        for (const char* text : {"2", "3", "4"}) writer.Write(text);
        EXPECT_TRUE(writer.busy());
        disk.Open();
        writer.Finish();
        EXPECT_FALSE(writer.busy());
        written = disk.Written();
        const auto outcome = writer.TakeOutcome();
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->write, 4u);
        EXPECT_TRUE(outcome->result.ok());
        EXPECT_FALSE(writer.TakeOutcome().has_value()) << "an outcome is taken once";
    }
    EXPECT_EQ(written, (std::vector<std::string>{"1", "4"}));
}

// The writer going (the game ending) waits for the last write asked for.
TEST(BackgroundFileWriterThreads, TheLastWriteIsOnDiskWhenTheWriterGoes) {
    TempFolder folder("toppleyard-background-write");
    const std::string path = folder.path() + "/temp";
    {
        BackgroundFileWriter writer(path);
        for (int i = 0; i < 20; ++i) writer.Write("layout " + std::to_string(i));
    }
    EXPECT_EQ(ReadTextFile(path, 1000).value(), "layout 19");
}

// Settle waits for the write under way and leaves nothing to land after it: the owner's own
// write that follows is the file's last. (Whether the waiting write was dropped or had
// already started depends on the thread; either way it is done or gone, in order.)
TEST(BackgroundFileWriterThreads, AfterSettleNoWriteOfTheWritersLandsLater) {
    GatedDisk disk;
    BackgroundFileWriter writer("temp", disk.Function());
    writer.Write("1");
    disk.WaitForStarted(1);
    writer.Write("2");
    std::thread opener([&] { disk.Open(); });
    writer.Settle();
    const std::vector<std::string> settled = disk.Written();
    EXPECT_FALSE(writer.busy());
    writer.Finish();
    opener.join();
    EXPECT_EQ(disk.Written(), settled);
    EXPECT_TRUE(settled == std::vector<std::string>{"1"} ||
                settled == (std::vector<std::string>{"1", "2"}));
}

// A failed write comes back as the outcome, with its reason.
TEST(BackgroundFileWriterThreads, AFailedWriteIsItsOutcome) {
    GatedDisk disk;
    disk.failWith = "bad";
    disk.Open();
    BackgroundFileWriter writer("temp", disk.Function());
    writer.Write("bad");
    writer.Finish();
    const auto outcome = writer.TakeOutcome();
    ASSERT_TRUE(outcome.has_value());
    ASSERT_FALSE(outcome->result.ok());
    EXPECT_EQ(outcome->result.error(), "the disk is full");
}

}  // namespace
}  // namespace ty
