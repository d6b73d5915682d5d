/*
 * Runs stepped work on its own thread or in slices inside Pump, behind one interface. In both
 * runners Pump moves the work from `work_` to `finished_` after Step has returned false, so the
 * owner must keep pumping before TakeFinished yields anything. The owner leaves the work alone
 * until its thread is joined; until then they communicate through three atomics.
 */
#include "platform/BackgroundWork.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/Compat.h"

namespace ty {

namespace {

class ThreadRunner final : public WorkRunner {
public:
    ~ThreadRunner() override { Stop(); }

    void Start(std::unique_ptr<SteppedWork> work) override {
        // Joins the old thread first: assigning to a std::thread that is still joinable ends the
        // program, and the flags below must not be reset under a running loop.
        Stop();
        work_ = std::move(work);
        if (!work_) return;
        cancel_.store(false);
        done_.store(false);
        progress_.store(0);
        SteppedWork* w = work_.get();
        thread_ = std::thread([this, w] {
            while (!cancel_.load(std::memory_order_relaxed) && w->Step())
                progress_.store(w->Progress(), std::memory_order_relaxed);
            progress_.store(w->Progress(), std::memory_order_relaxed);
            // Set after the final progress, so a Pump that sees it also sees that progress and
            // joins without waiting for a step.
            done_.store(true, std::memory_order_release);
        });
    }

    void Pump() override {
        if (!thread_.joinable() || !done_.load(std::memory_order_acquire)) return;
        thread_.join();
        finished_ = std::move(work_);
    }

    void Cancel() override { Stop(); }

    bool running() const override { return thread_.joinable(); }
    float progress() const override { return progress_.load(std::memory_order_relaxed); }
    std::unique_ptr<SteppedWork> TakeFinished() override { return std::move(finished_); }

private:
    // Cancel's work, also for the destructor (no virtual call there).
    void Stop() {
        // The loop reads this between steps, so the join waits for at most one step. The reset
        // must follow the join, because the thread uses the work through a raw pointer.
        cancel_.store(true);
        if (thread_.joinable()) thread_.join();
        work_.reset();
        finished_.reset();
    }

    std::unique_ptr<SteppedWork> work_;      // owned here, stepped only by the thread
    std::unique_ptr<SteppedWork> finished_;  // the thread has ended
    std::thread thread_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{false};
    std::atomic<float> progress_{0};
};

class SliceRunner final : public WorkRunner {
public:
    explicit SliceRunner(int stepsPerFrame) : stepsPerFrame_(std::max(1, stepsPerFrame)) {}

    void Start(std::unique_ptr<SteppedWork> work) override {
        Cancel();
        work_ = std::move(work);
        progress_ = 0;
    }

    void Pump() override {
        if (!work_) return;
        for (int i = 0; i < stepsPerFrame_; ++i) {
            if (!work_->Step()) {
                // Read before the move below, which leaves `work_` null and so turns running()
                // false.
                progress_ = work_->Progress();
                finished_ = std::move(work_);
                return;
            }
        }
        progress_ = work_->Progress();
    }

    void Cancel() override {
        work_.reset();
        finished_.reset();
    }

    bool running() const override { return work_ != nullptr; }
    float progress() const override { return progress_; }
    std::unique_ptr<SteppedWork> TakeFinished() override { return std::move(finished_); }

private:
    int stepsPerFrame_;
    std::unique_ptr<SteppedWork> work_;
    std::unique_ptr<SteppedWork> finished_;
    float progress_ = 0;
};

}  // namespace

WorkMode DefaultWorkMode() {
    return kHasThreads ? WorkMode::Thread : WorkMode::FrameSlices;
}

std::unique_ptr<WorkRunner> MakeWorkRunner(WorkMode mode, int stepsPerFrame) {
    // Thread mode falls back to slices where threads cannot start.
    if (mode == WorkMode::Thread && kHasThreads) return std::make_unique<ThreadRunner>();
    return std::make_unique<SliceRunner>(stepsPerFrame);
}

}  // namespace ty
