#pragma once
// Writes one file over and over off the caller's thread: the autosave, rewritten after every
// edit, without the frame waiting for the disk.
//
// Promises: writes reach the file in the order they were asked for (a write waiting while
// another runs gives way to a newer one, which holds everything it would have); each write
// is atomic (WriteFileAtomic, or the write function given); the last write asked for is on
// disk when Finish() or the destructor returns. Every call is made from one thread, the
// owner's; the writes run on a thread of the writer's own.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/Result.h"

namespace ty {

class BackgroundFileWriter {
public:
    using WriteFunction = std::function<Result<void>(const std::string& path, std::string_view)>;

    // `write` is called on the writer's thread; WriteFileAtomic when not given.
    explicit BackgroundFileWriter(std::string path, WriteFunction write = {});
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    const std::string& path() const { return path_; }

    // Asks for `data` to become the file's content; returns at once. The number names the
    // write in outcomes (growing from 1).
    std::uint64_t Write(std::string data);
    // Drops a write still waiting (one a write made now on the owner's thread supersedes)
    // and waits for the one under way: afterwards the file is the owner's to write.
    void Settle();
    // Waits until the last write asked for has been made.
    void Finish();

    struct Outcome {
        std::uint64_t write = 0;  // the write it is of
        Result<void> result;
    };
    // The outcome of the latest write made since the last call; nullopt when none was.
    std::optional<Outcome> TakeOutcome();
    // A write is waiting or under way.
    bool busy() const;

private:
    void Run();

    const std::string path_;
    const WriteFunction write_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the writer: work or the end
    std::condition_variable done_;  // the owner: a write made
    std::optional<std::string> waiting_;
    std::uint64_t waitingWrite_ = 0;
    std::uint64_t asked_ = 0;  // writes asked for
    bool writing_ = false;
    bool stopping_ = false;
    std::optional<Outcome> outcome_;
    std::thread thread_;  // last: starts once the rest is set up
};

}  // namespace ty
