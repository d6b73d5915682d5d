#include "platform/Interrupt.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

// In a child process of its own, so that the handlers and the flag stay out of the test
// program. The child says on `told` that it came through the first signal; its exit code
// tells which check failed.
int InChild(int signal, int told) {
    ty::CatchInterrupts();
    if (ty::Interrupted()) return 10;
    ::raise(signal);
    if (ty::InterruptSignal() != signal) return 11;
    if (ty::InterruptExitStatus() != 128 + signal) return 12;
    if (::write(told, "1", 1) != 1) return 13;
    // The second signal takes the default action: the child ends by it here.
    ::raise(signal);
    return 14;
}

TEST(Interrupt, TheFirstSignalIsNotedAndTheSecondEndsTheProgramAtOnce) {
    const struct {
        int signal;
        const char* name;
    } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) ::_exit(InChild(c.signal, fds[1]));
        ::close(fds[1]);
        char said = 0;
        const ssize_t got = ::read(fds[0], &said, 1);
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(got, 1) << "the first signal ended the child";
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);
    }
}

}  // namespace
