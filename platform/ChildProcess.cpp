#include "platform/ChildProcess.h"

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;
#endif

namespace ty {

ChildProcess::~ChildProcess() {
    Terminate();
}

#if defined(__EMSCRIPTEN__)

bool ChildProcess::Supported() {
    return false;
}

Result<void> ChildProcess::Start(const std::string&, const std::vector<std::string>&) {
    return Failure{"This version of Toppleyard cannot run other programs."};
}

std::string ChildProcess::Poll() {
    return {};
}

void ChildProcess::Terminate() {
    output_ = -1;  // nothing is ever opened here
}

void ChildProcess::Reap(bool) {}

#else

bool ChildProcess::Supported() {
    return true;
}

Result<void> ChildProcess::Start(const std::string& program, const std::vector<std::string>& args) {
    if (pid_ > 0) return Failure{"A program started earlier is still running."};
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return Failure{std::string("No pipe to the program: ") + std::strerror(errno)};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
    // The child takes the default action for every signal this program catches.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(ends[1]);
    if (failed != 0) {
        close(ends[0]);
        return Failure{"The program " + program +
                       " could not be started: " + std::string(std::strerror(failed))};
    }
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    output_ = ends[0];
    exitStatus_ = -1;
    return {};
}

std::string ChildProcess::Poll() {
    std::string text;
    if (output_ >= 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(output_, buffer, sizeof buffer);
            if (got > 0) {
                text.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            if (got == 0) {  // every writer has closed it
                close(output_);
                output_ = -1;
            }
            break;
        }
    }
    Reap(false);
    return text;
}

void ChildProcess::Reap(bool wait) {
    if (pid_ <= 0) return;
    int status = 0;
    pid_t done = 0;
    do {
        done = waitpid(pid_, &status, wait ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == 0) return;
    if (done == pid_) {
        exitStatus_ = WIFEXITED(status)     ? WEXITSTATUS(status)
                      : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                            : -1;
    }
    pid_ = -1;
}

void ChildProcess::Terminate() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        Reap(true);
    }
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
}

#endif

}  // namespace ty
