#pragma once
// Long work run beside the frame loop: a computation cut into steps, and a
// runner that carries it out either on a thread of its own or a bounded number
// of steps per frame on the caller's thread (where there are no threads, and
// where runs must be the same every time, as in tests). The caller sees the
// same interface either way: start, pump once a frame, read the progress, take
// the finished work or cancel it.

#include <memory>

namespace ty {

// A computation cut into steps. While a runner owns it, only the runner's
// thread calls it.
class SteppedWork {
public:
    virtual ~SteppedWork() = default;
    // Does one step; false when there is nothing left to do.
    virtual bool Step() = 0;
    // How far the work has come, 0..1, read after each step.
    virtual float Progress() const = 0;
};

enum class WorkMode {
    Thread,       // on a thread of its own; the frame loop never waits for a step
    FrameSlices,  // `stepsPerFrame` steps in each Pump, on the caller's thread
};

// Threads where the platform has them, else frame slices.
WorkMode DefaultWorkMode();

class WorkRunner {
public:
    virtual ~WorkRunner() = default;

    // Starts `work`, cancelling any that is running or finished and not taken.
    virtual void Start(std::unique_ptr<SteppedWork> work) = 0;
    // Called once a frame by the owner: runs this frame's slice of steps, or
    // notices that the thread is done.
    virtual void Pump() = 0;
    // Drops the running work; its thread, if any, has ended when this returns.
    virtual void Cancel() = 0;
    // Started and neither finished nor cancelled.
    virtual bool running() const = 0;
    // The progress after the last step done, 0..1.
    virtual float progress() const = 0;
    // The work once it has finished (seen by Pump), and only once; null before.
    virtual std::unique_ptr<SteppedWork> TakeFinished() = 0;
};

// `stepsPerFrame` is used in FrameSlices mode (at least one).
std::unique_ptr<WorkRunner> MakeWorkRunner(WorkMode mode, int stepsPerFrame);

}  // namespace ty
