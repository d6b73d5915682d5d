#include "platform/BackgroundWrite.h"

#include <utility>

#include "platform/Files.h"

namespace ty {

BackgroundFileWriter::BackgroundFileWriter(std::string path, WriteFunction write)
    : path_(std::move(path)),
      write_(write ? std::move(write)
                   : WriteFunction([](const std::string& p, std::string_view data) {
                         return WriteFileAtomic(p, data);
                     })),
      thread_([this] { Run(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    Finish();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

std::uint64_t BackgroundFileWriter::Write(std::string data) {
    std::uint64_t n;
    {
        std::lock_guard lock(mutex_);
        n = ++asked_;
        waiting_ = std::move(data);
        waitingWrite_ = n;
    }
    wake_.notify_one();
    return n;
}

void BackgroundFileWriter::Settle() {
    std::unique_lock lock(mutex_);
    waiting_.reset();
    done_.wait(lock, [&] { return !writing_; });
}

void BackgroundFileWriter::Finish() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return !writing_ && !waiting_; });
}

std::optional<BackgroundFileWriter::Outcome> BackgroundFileWriter::TakeOutcome() {
    std::lock_guard lock(mutex_);
    return std::exchange(outcome_, std::nullopt);
}

bool BackgroundFileWriter::busy() const {
    std::lock_guard lock(mutex_);
    return writing_ || waiting_.has_value();
}

void BackgroundFileWriter::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || waiting_.has_value(); });
        if (!waiting_) return;  // stopping, nothing left
        std::string data = std::move(*waiting_);
        waiting_.reset();
        const std::uint64_t n = waitingWrite_;
        writing_ = true;
        lock.unlock();
        Result<void> result = write_(path_, data);
        lock.lock();
        writing_ = false;
        outcome_ = Outcome{n, std::move(result)};
        done_.notify_all();
    }
}

}  // namespace ty
