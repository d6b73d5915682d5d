#include "platform/Interrupt.h"

#include <csignal>

#include <atomic>

namespace ty {

namespace {

// Lock free (checked below), so that the handler may write it.
std::atomic<int> gSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

#if !defined(__EMSCRIPTEN__)
extern "C" void NoteSignal(int signal) {
    gSignal.store(signal, std::memory_order_relaxed);
}
#endif

}  // namespace

void CatchInterrupts() {
#if !defined(__EMSCRIPTEN__)
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: the second signal takes the default action and ends the program at once.
    // SA_RESTART: a read or write the signal lands in goes on; the loops look at the flag.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigset_t both;
    sigemptyset(&both);
    sigaddset(&both, SIGINT);
    sigaddset(&both, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &both, nullptr);
#endif
}

int InterruptSignal() {
    return gSignal.load(std::memory_order_relaxed);
}

int InterruptExitStatus() {
    const int signal = InterruptSignal();
    return signal != 0 ? 128 + signal : 0;
}

std::string_view InterruptSignalName() {
    switch (InterruptSignal()) {
        case 0:
            return {};
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "a signal";
    }
}

void NoteInterruptForTest(int signal) {
    gSignal.store(signal, std::memory_order_relaxed);
}

}  // namespace ty
