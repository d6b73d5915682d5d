#pragma once
// A program run beside this one: started from an argument list (never through a shell),
// its standard output and error read together through one pipe without blocking, so that
// a frame loop can look at it every frame and go on meanwhile. Stopping it (Terminate, or
// the object going away) sends SIGTERM and waits for it to end.
//
// The web build runs no programs: Start there says so.

#include <string>
#include <vector>

#include "platform/Result.h"

namespace ty {

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Whether this build can run a program at all.
    static bool Supported();

    // Runs `program` with `args` (args[0] is the program's name as it sees it), its input
    // from /dev/null. Fails, with the reason, when a child still runs or it cannot start.
    Result<void> Start(const std::string& program, const std::vector<std::string>& args);
    // Reads what the child has written since the last call (nothing blocks) and notes
    // whether it has ended. Returns the new text.
    std::string Poll();
    // Whether the child was started and has not been seen to end yet.
    bool running() const { return pid_ > 0; }
    // The running child's process id, or -1.
    int pid() const { return pid_; }
    // The exit status of the child that ended last: its exit code, or 128 + the signal
    // that ended it; -1 before any has ended.
    int exitStatus() const { return exitStatus_; }
    // Sends SIGTERM to a running child and waits for it to end.
    void Terminate();

private:
    void Reap(bool wait);

    int pid_ = -1;
    int output_ = -1;  // the read end of the child's output
    int exitStatus_ = -1;
};

}  // namespace ty
