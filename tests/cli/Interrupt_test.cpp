// Ctrl-C and SIGTERM, sent to the built binary as at a shell's prompt: every command stops
// its work, removes its temporaries, leaves an earlier output as it was (the window game
// quits as on closing its window, its autosave in place), prints one line that says it was
// interrupted and exits with 128 + the signal, never 0.

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "model/LayoutText.h"
#include "platform/Files.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard::cli {
namespace {

namespace fs = std::filesystem;
using Orvane::Toppleyard::testing::ReadFile;
using Orvane::Toppleyard::testing::TempFolder;
using Orvane::Toppleyard::testing::WriteFile;

// What a run that hangs is given before the test ends it with SIGKILL and fails: a guard for
// the suite, not a measure (the sanitizer build starts the game slowly).
constexpr int kGuardMilliseconds = 120000;

constexpr const char* kEarlier = "an earlier output, to be left as it was";

// The track the long runs use: the demo's 219 dominoes.
std::string DemoTrack() {
    return ReadFile(std::string(TOPPLEYARD_SOURCE_DIR) +
                    "/fuzz/seeds/layout_text/demo-track.scene");
}

// A script that shows its state (the line the test waits for) and then waits for ten minutes
// of game time, with a screenshot after the wait that must never be taken.
std::string LongScript(const std::string& before) {
    return before + "state\nwait 600\nscreenshot shot.png\n";
}

// The board placed and a straight run added: the autosave holds it.
const std::string kBuildScript = std::string(testing::kPlaceBoardScript) + R"(
press addDominoBtn/open
wait 0.4
toggle segments/STRAIGHT on
wait 0.4
press tool/confirm
wait 0.3
press tool/done
wait 0.3
expect board.dominoes > 1
)";

// Stands for the progress a terminal shows once the first domino has toppled ("[#...] 1 /
// 219 toppled"): the fall has begun, and 218 dominoes are still to come.
constexpr const char* kAToppled = "a domino toppled";

// The most dominoes the progress showed toppled.
int MostToppled(const std::string& output) {
    constexpr std::string_view kCount = " / 219 toppled";
    int most = 0;
    for (std::size_t at = output.find(kCount); at != std::string::npos;
         at = output.find(kCount, at + 1)) {
        std::size_t from = at;
        while (from > 0 && output[from - 1] >= '0' && output[from - 1] <= '9') --from;
        if (from < at) most = std::max(most, std::stoi(output.substr(from, at - from)));
    }
    return most;
}

// Whether the output shows what `waitFor` names: kAToppled, or that text.
bool Shows(const std::string& output, const char* waitFor) {
    if (waitFor == kAToppled) return MostToppled(output) > 0;
    return output.find(waitFor) != std::string::npos;
}

struct Case {
    const char* name;
    // The sub-command's name, as the line names it.
    const char* command;
    // Writes the inputs into the work folder; returns the arguments after the binary.
    std::vector<std::string> (*prepare)(const TempFolder& work);
    // What the command prints once its work runs (Shows), after which the signal is sent.
    // nullptr:
    // the signal is pending when the program starts (a command whose work takes
    // milliseconds, which no test could catch in the middle), so that it arrives as the
    // program installs its handlers and the command finds it at its first look.
    const char* waitFor;
    // A file in the work folder that the command writes when it finishes: it holds an
    // earlier output before the run, which the run must leave as it was. nullptr: none.
    const char* output;
    // What the command prints when it has done its work, which a stopped one never does.
    const char* finished = nullptr;
    // A temporary file beside the output is part of the work while the signal comes.
    bool temporaryDuringWork = false;
    // The window game: its autosave in the data folder holds the track afterwards, whole.
    bool autosave = false;
};

std::vector<std::string> Data(const TempFolder& work, std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", work.File("data")});
    return args;
}

const Case kCases[] = {
    {"script", "script",
     [](const TempFolder& work) {
         WriteFile(work.File("s.txt"), LongScript("frames 1\n"));
         return Data(work, {"script", "s.txt"});
     },
     "\"board\"", "shot.png", nullptr},
    {"playInItsScript", "play",
     [](const TempFolder& work) {
         WriteFile(work.File("s.txt"), LongScript(kBuildScript));
         return Data(work, {"play", "--screen", "90x160", "--script", "s.txt"});
     },
     "\"board\"", "shot.png", nullptr, false, true},
    {"playInItsWindow", "play",
     [](const TempFolder& work) {
         // The autosave of an earlier game, which the game restores and keeps.
         fs::create_directory(work.File("data"));
         WriteFile(work.File("data/temp"), testing::StraightTrackText(20));
         WriteFile(work.File("s.txt"), "frames 1\nstate\n");
         return Data(work, {"play", "--screen", "90x160", "--script", "s.txt"});
     },
     "\"board\"", nullptr, nullptr, false, true},
    {"demo", "demo",
     [](const TempFolder& work) {
         fs::create_directory(work.File("shots"));
         return std::vector<std::string>{"demo", "--out", "shots"};
     },
     "Toppleyard demo", "shots/06-rewound.png", "Statistics:"},
    {"simulate", "simulate",
     [](const TempFolder& work) {
         WriteFile(work.File("t.scene"), DemoTrack());
         return std::vector<std::string>{"simulate", "t.scene", "--steps-per-second", "10000"};
     },
     kAToppled, nullptr, "Wall time"},
    {"replay", "replay",
     [](const TempFolder& work) {
         WriteFile(work.File("t.scene"), DemoTrack());
         return std::vector<std::string>{"replay", "t.scene", "--out", "clip.mp4", "--size",
                                         "16x16",  "--fps",   "10",    "--slow",   "0.05"};
     },
     kAToppled, "clip.mp4", "Wrote", true},
    {"plan", "plan",
     [](const TempFolder& work) {
         WriteFile(work.File("t.scene"), DemoTrack());
         return std::vector<std::string>{"plan", "t.scene", "--out", "plan.pdf", "--svg", "pages"};
     },
     nullptr, "plan.pdf", "Wrote"},
};

struct SignalledRun {
    int status = -1;  // the exit status; -1 when the program did not exit by itself
    std::string output;
    bool sawWork = false;       // waitFor was printed before the signal
    bool sawTemporary = false;  // a temporary beside the output, when the signal was sent
};

// Names in `dir` that start as our temporary files do.
std::vector<std::string> Temporaries(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(ty::kTempFilePrefix)) names.push_back(name);
    }
    return names;
}

enum class Read { Some, End, Quiet };

// Reads what the program wrote to its terminal into `output`: End when the program has closed
// it (it ended), Quiet when nothing came for `milliseconds`.
Read ReadSome(int terminal, std::string& output, int milliseconds) {
    pollfd p{terminal, POLLIN, 0};
    if (::poll(&p, 1, milliseconds) == 0) return Read::Quiet;
    char buffer[4096];
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);
    if (n <= 0) return Read::End;
    output.append(buffer, static_cast<std::size_t>(n));
    return Read::Some;
}

// Runs the binary with `args` in `work` on a terminal of its own, as a user at a shell's
// prompt does (its output line by line, progress bars shown), sends `signal` once `waitFor`
// shows (or has it pending from the start) and collects what it printed until its end.
SignalledRun RunAndInterrupt(const TempFolder& work, const std::vector<std::string>& args,
                             const char* waitFor, int signal, const fs::path& outputFolder) {
    // Everything the child needs is made before the fork: after it only exec's kind of calls.
    std::vector<std::string> words = {TOPPLEYARD_BIN};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                    "ASAN_OPTIONS=detect_leaks=0", "TERM=dumb"};
    for (const char* keep : {"PATH", "HOME", "TMPDIR", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(keep)) env.push_back(std::string(keep) + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string folder = work.path();

    SignalledRun run;
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) {
        ADD_FAILURE() << "no terminal: " << std::strerror(errno);
        return run;
    }
    if (child == 0) {
        if (!waitFor) {
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, signal);
            ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
            ::raise(signal);  // pending across exec until the program unblocks it
        }
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }

    Read read = Read::Some;
    if (waitFor) {
        while (read == Read::Some && !Shows(run.output, waitFor)) {
            read = ReadSome(terminal, run.output, kGuardMilliseconds);
        }
        run.sawWork = read == Read::Some;
        run.sawTemporary = !Temporaries(outputFolder).empty();
        ::kill(child, signal);
    }
    while (read == Read::Some) read = ReadSome(terminal, run.output, kGuardMilliseconds);
    if (read == Read::Quiet) {
        ADD_FAILURE() << "still running, silent for " << kGuardMilliseconds << " ms";
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(terminal);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class Interrupted : public ::testing::TestWithParam<Case> {};

TEST_P(Interrupted, EndsWithOneLineAndTheSignalsStatusLeavingNothingBehind) {
    const Case& c = GetParam();
    const struct {
        int signal;
        const char* name;
        int status;
    } signals[] = {{SIGINT, "SIGINT", 130}, {SIGTERM, "SIGTERM", 143}};
    for (const auto& s : signals) {
        SCOPED_TRACE(s.name);
        const TempFolder work;
        const std::vector<std::string> args = c.prepare(work);
        const fs::path output = c.output ? fs::path(work.File(c.output)) : fs::path(work.path());
        if (c.output) WriteFile(output.string(), kEarlier);
        const fs::path outputFolder = c.output ? output.parent_path() : output;

        const SignalledRun r = RunAndInterrupt(work, args, c.waitFor, s.signal, outputFolder);
        if (c.waitFor) {
            EXPECT_TRUE(r.sawWork) << r.output;
        }
        if (c.temporaryDuringWork) {
            EXPECT_TRUE(r.sawTemporary) << "the signal came before the work wrote anything";
        }
        EXPECT_EQ(r.status, s.status) << r.output;
        const std::string line =
            std::string("toppleyard ") + c.command + ": interrupted by " + s.name;
        EXPECT_EQ(Count(r.output, line), 1u) << r.output;
        EXPECT_EQ(Count(r.output, "interrupted"), 1u) << r.output;
        if (c.finished) {
            EXPECT_EQ(Count(r.output, c.finished), 0u) << r.output;
        }
        if (c.output) {
            EXPECT_TRUE(ReadFile(output.string()) == kEarlier) << c.output << " was replaced";
        }
        // The signal comes as the first domino topples: a command that stops at once shows
        // no more than the few that fell meanwhile, far from the end of the chain.
        if (c.waitFor == kAToppled) {
            EXPECT_LT(MostToppled(r.output), 100) << "the work went on after the signal";
        }
        EXPECT_EQ(Temporaries(outputFolder), std::vector<std::string>{});
        EXPECT_EQ(Temporaries(work.path()), std::vector<std::string>{});
        if (c.autosave) {
            const std::string data = work.File("data");
            auto saved = ReadLayoutText(ReadFile(data + "/temp"));
            ASSERT_TRUE(saved) << "no autosave in " << data;
            EXPECT_GT(saved.value().layout.size(), 1u);
            EXPECT_EQ(Temporaries(data), std::vector<std::string>{});
        }
        if (std::string(c.command) == "plan") {
            EXPECT_FALSE(fs::exists(work.File("pages")));
        }
    }
}

// The table holds every sub-command the binary lists, so that one added later is held to
// the same.
TEST(InterruptedCommands, TheTableCoversEverySubCommand) {
    std::string help;
    if (FILE* p = ::popen((std::string(TOPPLEYARD_BIN) + " --help").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            help.append(buffer, n);
        ::pclose(p);
    }
    const std::size_t list = help.find("Subcommands:");
    ASSERT_NE(list, std::string::npos) << help;
    std::istringstream lines(help.substr(list));
    std::string line;
    std::getline(lines, line);
    int listed = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name;
        if (!(words >> name)) continue;
        ++listed;
        bool covered = false;
        for (const Case& c : kCases) covered = covered || name == c.command;
        EXPECT_TRUE(covered) << name << " is not in the table";
    }
    EXPECT_GE(listed, 6) << help;
}

std::string NameOf(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Commands, Interrupted, ::testing::ValuesIn(kCases), NameOf);

}  // namespace
}  // namespace Orvane::Toppleyard::cli
