#include "platform/BackgroundWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace ty {
namespace {

// Counts its steps up to `limit` (or for ever with 0).
class Counter : public SteppedWork {
public:
    explicit Counter(int limit, std::atomic<int>* live = nullptr) : limit_(limit), live_(live) {
        if (live_) ++*live_;
    }
    ~Counter() override {
        if (live_) --*live_;
    }
    bool Step() override { return ++steps < limit_ || limit_ == 0; }
    float Progress() const override {
        return limit_ > 0 ? static_cast<float>(steps) / static_cast<float>(limit_) : 0;
    }
    int steps = 0;

private:
    int limit_;
    std::atomic<int>* live_;
};

int StepsOf(std::unique_ptr<SteppedWork> work) {
    return work ? static_cast<Counter&>(*work).steps : -1;
}

TEST(WorkRunner, FrameSlicesRunTheGivenStepsPerPump) {
    auto runner = MakeWorkRunner(WorkMode::FrameSlices, 4);
    runner->Start(std::make_unique<Counter>(10));
    EXPECT_TRUE(runner->running());
    runner->Pump();
    EXPECT_FLOAT_EQ(runner->progress(), 0.4f);
    EXPECT_EQ(runner->TakeFinished(), nullptr);
    runner->Pump();
    EXPECT_TRUE(runner->running());
    runner->Pump();  // steps 9 and 10: done
    EXPECT_FALSE(runner->running());
    EXPECT_FLOAT_EQ(runner->progress(), 1.0f);
    EXPECT_EQ(StepsOf(runner->TakeFinished()), 10);
    EXPECT_EQ(runner->TakeFinished(), nullptr);  // handed over once
}

// Both modes finish the same work with the same outcome; the thread's is
// seen only through Pump, however long it takes. The progress read while the
// work runs only ever grows, and ends at the work's last.
TEST(WorkRunnerThreads, BothModesFinishTheWorkAndHandItOver) {
    for (WorkMode mode : {WorkMode::Thread, WorkMode::FrameSlices}) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto runner = MakeWorkRunner(mode, 7);
        runner->Start(std::make_unique<Counter>(1000));
        float seen = 0;
        while (runner->running()) {
            runner->Pump();
            EXPECT_GE(runner->progress(), seen);
            seen = runner->progress();
        }
        EXPECT_FLOAT_EQ(runner->progress(), 1.0f);
        EXPECT_EQ(StepsOf(runner->TakeFinished()), 1000);
    }
}

// Work that has finished, or is about to, when it is cancelled is dropped all
// the same and never handed over; a runner that goes while its work runs
// stops it first.
TEST(WorkRunnerThreads, CancelAtTheFinishAndTheRunnerGoingDropTheWork) {
    for (WorkMode mode : {WorkMode::Thread, WorkMode::FrameSlices}) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::atomic<int> live{0};
        auto runner = MakeWorkRunner(mode, 3);
        for (int i = 0; i < 50; ++i) {
            runner->Start(std::make_unique<Counter>(1 + i % 3, &live));
            if (i % 2 == 0) runner->Pump();
            runner->Cancel();
            EXPECT_FALSE(runner->running());
            EXPECT_EQ(runner->TakeFinished(), nullptr);
            EXPECT_EQ(live.load(), 0);
        }
        runner->Start(std::make_unique<Counter>(0, &live));
        runner->Pump();
        runner.reset();
        EXPECT_EQ(live.load(), 0);
    }
}

// Cancelling ends work that would never end by itself, drops it, and a new
// start replaces the old work.
TEST(WorkRunnerThreads, CancelAndRestartDropTheWorkInBothModes) {
    for (WorkMode mode : {WorkMode::Thread, WorkMode::FrameSlices}) {
        std::atomic<int> live{0};
        auto runner = MakeWorkRunner(mode, 3);
        runner->Start(std::make_unique<Counter>(0, &live));
        runner->Pump();
        runner->Cancel();
        EXPECT_FALSE(runner->running());
        EXPECT_EQ(live.load(), 0);
        runner->Pump();
        EXPECT_EQ(runner->TakeFinished(), nullptr);

        runner->Start(std::make_unique<Counter>(0, &live));
        runner->Start(std::make_unique<Counter>(5, &live));
        EXPECT_EQ(live.load(), 1);
        while (runner->running()) runner->Pump();
        EXPECT_EQ(StepsOf(runner->TakeFinished()), 5);
        EXPECT_EQ(live.load(), 0);
    }
}

}  // namespace
}  // namespace ty
