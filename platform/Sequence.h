#pragma once
// Timed sequences: C++20 coroutines resumed by the frame loop.
//
//   ty::Sequence Blink(Foo* self) {
//       while (true) {
//           self->On();
//           co_await ty::WaitGameSeconds{0.5};
//           self->Off();
//           co_await ty::WaitRealSeconds{0.5};
//       }
//   }
//   component.RunSequence(Blink(this));
//
// A sequence belongs to an owner (a component). Stopping it, or destroying or
// disabling its owner, ends it at the wait where it stands: its frame is
// destroyed and it is never resumed again. Write sequences as free or member
// functions taking what they need as parameters; never as capturing lambdas,
// whose captures die before the coroutine does.

#include <cstdint>
#include <exception>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Compat.h"

namespace ty {

enum class WaitKind : std::uint8_t { None, GameSeconds, RealSeconds, NextFrame, NextPhysicsStep };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
};

class Sequence {
public:
    struct promise_type {
        WaitRequest wait;
        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = request; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits for that many seconds of game time (scaled by the global time scale;
// never ends while the time scale is 0). A wait object can be kept and reused.
struct WaitGameSeconds {
    double seconds = 0;
    detail::WaitAwaiter operator co_await() const { return {{WaitKind::GameSeconds, seconds}}; }
};

// Waits for that many seconds of real (unscaled) time.
struct WaitRealSeconds {
    double seconds = 0;
    detail::WaitAwaiter operator co_await() const { return {{WaitKind::RealSeconds, seconds}}; }
};

// Waits until the sequence phase of the next frame.
struct NextFrame {
    detail::WaitAwaiter operator co_await() const { return {{WaitKind::NextFrame, 0}}; }
};

// Waits until the next physics step has run.
struct NextPhysicsStep {
    detail::WaitAwaiter operator co_await() const { return {{WaitKind::NextPhysicsStep, 0}}; }
};

// Identifies a running sequence; 0 is never used. Ids are not reused, so a
// stale id is harmless.
using SequenceId = std::uint64_t;

// Owns the running sequences and resumes them. The frame loop calls
// ResumePhysicsStep after each physics step and ResumeFrame once per frame.
class Scheduler {
public:
    // Clocks the timed waits count against; read when a sequence suspends.
    void SetClocks(const double* gameTime, const double* realTime) {
        gameTime_ = gameTime;
        realTime_ = realTime;
    }
    // The number of the frame being run (or last run, between frames). With it
    // a frame wait begun during a frame ends in the next frame, not in the
    // sequence phase of the same one.
    void SetFrameCounter(const std::uint64_t* frame) { frame_ = frame; }

    // Starts `seq` owned by `owner`: it runs at once up to its first wait.
    // Returns 0 when the sequence finished without waiting.
    SequenceId Start(Sequence seq, const void* owner);

    // Ends a sequence at its current wait. Safe from inside any sequence,
    // also the one being stopped: its frame is destroyed once it has suspended.
    void Stop(SequenceId id);
    void StopOwner(const void* owner);
    bool IsRunning(SequenceId id) const;
    std::size_t RunningCount() const;

    void ResumePhysicsStep();
    void ResumeFrame();

    // Ends every sequence at once (the world shutting down).
    void Clear();

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

private:
    struct Entry {
        Sequence::Handle handle;
        const void* owner = nullptr;
        bool cancelled = false;
        bool running = false;
        WaitKind kind = WaitKind::None;
        double wakeAt = 0;
        std::uint64_t parkedFrame = 0;  // frame in which a frame wait began
    };
    struct Timed {
        double wakeAt;
        std::uint64_t order;
        SequenceId id;
        bool operator>(const Timed& o) const {
            return wakeAt != o.wakeAt ? wakeAt > o.wakeAt : order > o.order;
        }
    };
    using TimedQueue = std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>>;

    void Run(SequenceId id);
    void Park(SequenceId id, Entry& e);
    void Finish(SequenceId id);
    void ResumeList(std::vector<SequenceId>& list);
    void ResumeDue(TimedQueue& queue, double now);

    std::unordered_map<SequenceId, Entry> entries_;
    std::unordered_map<const void*, std::vector<SequenceId>> byOwner_;
    std::vector<SequenceId> nextFrame_;
    std::vector<SequenceId> nextPhysics_;
    TimedQueue gameTimed_;
    TimedQueue realTimed_;
    std::vector<SequenceId> graveyard_;
    const double* gameTime_ = nullptr;
    const double* realTime_ = nullptr;
    const std::uint64_t* frame_ = nullptr;
    SequenceId lastId_ = 0;
    std::uint64_t order_ = 0;
    int depth_ = 0;
};

}  // namespace ty
