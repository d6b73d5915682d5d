// Where the command line's outputs go, as a user runs it (the built binary, headless): every
// writer (the plan's PDF and SVG pages, the replay's clip, a script's screenshots, the demo's
// pictures) replaces only nothing or a regular file, never writes over the file it reads,
// reports a write that fails, and clears the temporaries a killed run left beside it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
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

// No display, no sound card; and in the sanitizer build no leak report for the child: the
// GL driver (Mesa) keeps allocations it never frees. timeout(1) ends a command that would
// run on for ever with status 124.
constexpr const char* kHeadless =
    "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 timeout 300 ";

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

struct CommandRun {
    int status = -1;
    std::string log;  // standard output and error
};

// `toppleyard ARGS` in `folder`, with `before` (shell words) in front of it.
CommandRun Toppleyard(const TempFolder& folder, const std::string& args,
                      const std::string& before = {}) {
    const std::string log = folder.File("command.log");
    const std::string command = "cd " + Quoted(folder.path()) + " && " + before + kHeadless +
                                Quoted(TOPPLEYARD_BIN) + " " + args + " > " + Quoted(log) + " 2>&1";
    const int status = std::system(command.c_str());
    CommandRun r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.log = ReadFile(log);
    fs::remove(log);
    return r;
}

// Names in `dir` that start as our temporary files do.
std::vector<std::string> Temporaries(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(ty::kTempFilePrefix)) names.push_back(name);
    }
    return names;
}

bool IsCharacterDevice(const char* path) {
    struct stat st {};
    return ::lstat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

// One command that writes a file: how it is aimed at an output and what it reads.
struct Command {
    const char* name;
    // Where the output goes in the work folder: a path given on the command line (nullptr:
    // any path, so also /dev/null), or the name of its own that the command gives a file in
    // a folder given (the plan's SVG pages, the demo's pictures).
    const char* ownName;
    // The file the command reads (its track or its script), written before the run at
    // `input` for an output at `output`; nullptr when it reads none.
    void (*writeInput)(const std::string& input, const std::string& output);
    // The arguments, for the work folder, the input and the output.
    std::string (*args)(const TempFolder& work, const std::string& input,
                        const std::string& output);
    // On a refusal: another file of the command that must not be written either (in the
    // work folder), and how the command names the step it could not take.
    const char* alsoUnwritten = nullptr;
    const char* failedStep = nullptr;
};

// Names the command in a failing case's parameter.
void PrintTo(const Command& command, std::ostream* out) {
    *out << command.name;
}

void WriteTrack(const std::string& input, const std::string&) {
    WriteFile(input, WriteLayoutText(StraightTrack(5)).value());
}

void WriteScreenshotScript(const std::string& input, const std::string& output) {
    WriteFile(input, "frames 1\nscreenshot " + output + "\n");
}

const Command kCommands[] = {
    {"plan", nullptr, WriteTrack,
     [](const TempFolder&, const std::string& input, const std::string& output) {
         return "plan " + Quoted(input) + " --out " + Quoted(output);
     }},
    {"planSvgPages", "pages/plan-01.svg", WriteTrack,
     [](const TempFolder& work, const std::string& input, const std::string&) {
         return "plan " + Quoted(input) + " --out " + Quoted(work.File("plan.pdf")) + " --svg " +
                Quoted(work.File("pages"));
     },
     "plan.pdf"},
    {"replay", nullptr, WriteTrack,
     [](const TempFolder&, const std::string& input, const std::string& output) {
         return "replay " + Quoted(input) + " --out " + Quoted(output) + " --size 16x16 --fps 10";
     }},
    {"scriptScreenshot", nullptr, WriteScreenshotScript,
     [](const TempFolder& work, const std::string& input, const std::string&) {
         return "--data-dir " + Quoted(work.File("data")) + " script " + Quoted(input);
     }},
    {"demoPictures", "shots/01-scanning.png", nullptr,
     [](const TempFolder& work, const std::string&, const std::string&) {
         return "demo --out " + Quoted(work.File("shots"));
     },
     nullptr, "demo: scan the floor and place the board failed at line"},
};

// What stands at the output's path before the command runs.
enum class Target {
    Nothing,
    RegularFile,
    Folder,
    Fifo,
    Device,      // /dev/null itself
    FullDevice,  // /dev/full itself
    LinkToFile,
    LinkToDevice,
    LinkToFolder,
    TheInput,
    HardLinkToTheInput,
    LinkToTheInput,
};

struct TargetCase {
    const char* what;
    Target target;
    const char* refusal;  // after "cannot write OUTPUT: "; nullptr when written
};

const TargetCase kTargets[] = {
    {"nothing yet", Target::Nothing, nullptr},
    {"a regular file", Target::RegularFile, nullptr},
    {"a link to a regular file", Target::LinkToFile, nullptr},
    {"a folder", Target::Folder, "it is a folder, not a file"},
    {"a FIFO", Target::Fifo, "it is a FIFO (a named pipe), not a file"},
    {"a character device", Target::Device, "it is a device, not a file"},
    {"a full device", Target::FullDevice, "it is a device, not a file"},
    {"a link to a device", Target::LinkToDevice, "it is a link to a device, not a file"},
    {"a link to a folder", Target::LinkToFolder, "it is a link to a folder, not a file"},
    {"the input itself", Target::TheInput, "it is the file being read"},
    {"a hard link to the input", Target::HardLinkToTheInput, "it is the file being read"},
    {"a link to the input", Target::LinkToTheInput, "it is the file being read"},
};

class OutputTargets : public ::testing::TestWithParam<Command> {};

// Each target in its own work folder: the command runs, and then the output is the new
// file, or the refusal names what stands there, the command ends with 1 and what stood
// there stays as it was. Either way no temporary file is left beside it.
TEST_P(OutputTargets, ReplaceOnlyNothingAFileOrALinkToAFileAndNeverTheInput) {
    const Command& command = GetParam();
    for (const TargetCase& c : kTargets) {
        SCOPED_TRACE(std::string(command.name) + " over " + c.what);
        const bool device = c.target == Target::Device || c.target == Target::FullDevice;
        const bool input = c.target == Target::TheInput || c.target == Target::HardLinkToTheInput ||
                           c.target == Target::LinkToTheInput;
        // A device can only be named by a command that takes any path; the demo reads
        // nothing, and its full run is Demo.RunsHeadlessAndWritesItsScreenshots.
        if (device && command.ownName) continue;
        if (!command.writeInput && (input || !c.refusal)) continue;

        const TempFolder work;
        const std::string output = c.target == Target::Device ? "/dev/null"
                                   : c.target == Target::FullDevice
                                       ? "/dev/full"
                                       : work.File(command.ownName ? command.ownName : "out");
        fs::create_directories(fs::path(output).parent_path());
        std::string inputPath = command.writeInput ? work.File("input") : std::string();
        if (c.target == Target::TheInput) inputPath = output;
        if (command.writeInput) command.writeInput(inputPath, output);
        switch (c.target) {
            case Target::RegularFile:
                WriteFile(output, "the old content");
                break;
            case Target::Folder:
                fs::create_directory(output);
                break;
            case Target::Fifo:
                ASSERT_EQ(::mkfifo(output.c_str(), 0600), 0);
                break;
            case Target::LinkToFile:
                WriteFile(work.File("pointed-to"), "never written");
                fs::create_symlink(work.File("pointed-to"), output);
                break;
            case Target::LinkToDevice:
                fs::create_symlink("/dev/null", output);
                break;
            case Target::LinkToFolder:
                fs::create_directory(work.File("a-folder"));
                fs::create_symlink(work.File("a-folder"), output);
                break;
            case Target::HardLinkToTheInput:
                fs::create_hard_link(inputPath, output);
                break;
            case Target::LinkToTheInput:
                fs::create_symlink(inputPath, output);
                break;
            default:
                break;
        }
        const std::string inputBefore = command.writeInput ? ReadFile(inputPath) : std::string();
        const fs::file_type typeBefore = fs::symlink_status(output).type();

        const CommandRun r = Toppleyard(work, command.args(work, inputPath, output));

        if (!c.refusal) {
            EXPECT_EQ(r.status, 0) << r.log;
            EXPECT_EQ(fs::symlink_status(output).type(), fs::file_type::regular) << r.log;
            EXPECT_GT(fs::file_size(output), 100u);
            if (c.target == Target::LinkToFile) {
                EXPECT_EQ(ReadFile(work.File("pointed-to")), "never written");
            }
        } else {
            EXPECT_EQ(r.status, 1) << r.log;
            EXPECT_NE(r.log.find("cannot write " + output + ": " + c.refusal), std::string::npos)
                << r.log;
            EXPECT_EQ(fs::symlink_status(output).type(), typeBefore);
            if (c.target == Target::Folder) {
                EXPECT_TRUE(fs::is_empty(output));
            }
            if (command.alsoUnwritten) {
                EXPECT_FALSE(fs::exists(work.File(command.alsoUnwritten)));
            }
            if (command.failedStep) {
                EXPECT_NE(r.log.find(command.failedStep), std::string::npos) << r.log;
            }
        }
        if (command.writeInput) {
            EXPECT_EQ(ReadFile(inputPath), inputBefore);
        }
        if (!device) {
            EXPECT_EQ(Temporaries(fs::path(output).parent_path()), std::vector<std::string>{});
        }
        EXPECT_TRUE(IsCharacterDevice("/dev/null"));
        EXPECT_TRUE(IsCharacterDevice("/dev/full"));
    }
}

class OutputFolders : public ::testing::TestWithParam<Command> {};

// A process that has ended: its id stays free while nothing reuses it.
pid_t GoneProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// The name a temporary of process `pid` has, with `prefix` (ours, or an earlier version's).
std::string TempName(pid_t pid, const char* hex = "0123abcd",
                     std::string_view prefix = ty::kTempFilePrefix) {
    const std::string digits = std::to_string(pid);
    return std::string(prefix) + std::string(10 - digits.size(), '0') + digits + "-" + hex;
}

// A run killed mid-way leaves its temporary beside its output; the next write into that
// folder removes it, and only it: nothing of a process that runs, nothing that is not a
// regular file, and no name that is not ours (a folder of the player's own may hold
// anything, also names like those earlier versions gave temporaries in the data folder).
TEST_P(OutputFolders, SweepTheStaleTemporariesOfTheFolderTheyWrite) {
    const Command& command = GetParam();
    const TempFolder work;
    const std::string output = work.File(command.ownName ? command.ownName : "out");
    const fs::path folder = fs::path(output).parent_path();
    fs::create_directories(folder);
    const std::string input = work.File("input");
    command.writeInput(input, output);

    const pid_t gone = GoneProcess();
    const std::string stale = TempName(gone);
    WriteFile((folder / stale).string(), "left by a killed run");
    const std::vector<std::string> kept = {
        TempName(gone, "0123abcd", ".tmp-"),  // not ours to remove outside the data folder
        TempName(::getpid()),                 // its writer runs
        "notes.txt",
    };
    for (const auto& name : kept) WriteFile((folder / name).string(), "someone's");
    const std::string folderNamedOurs = TempName(gone, "00000001");
    const std::string linkNamedOurs = TempName(gone, "00000002");
    fs::create_directory(folder / folderNamedOurs);
    fs::create_symlink("notes.txt", folder / linkNamedOurs);

    const CommandRun r = Toppleyard(work, command.args(work, input, output));
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_FALSE(fs::exists(folder / stale));
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::is_directory(folder / folderNamedOurs));
    EXPECT_TRUE(fs::is_symlink(folder / linkNamedOurs));
}

// The replay counts the topples of the fall it plays, as the check and `simulate` do: a
// chain set 10.5 mm apart, whose pile rests leaning under 45 degrees, falls whole.
TEST(ReplayCount, EveryToppleOfACloseSetChainIsCounted) {
    TempFolder work;
    const std::string track = work.File("Close.scene");
    WriteFile(track,
              Orvane::Toppleyard::WriteLayoutText(Orvane::Toppleyard::StraightTrack(300, 0.0105f))
                  .value());
    const CommandRun r =
        Toppleyard(work, "replay " + Quoted(track) + " --out " + Quoted(work.File("clip.mp4")) +
                             " --size 16x16 --fps 10");
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_NE(r.log.find("Toppled 300 of 300 dominoes\n"), std::string::npos) << r.log;
}

// A screenshot that cannot be written in whole (a disk that fills, a file size limit) stops
// the script at its line with exit status 1 and the reason; no part of a picture is left.
TEST(ScreenshotWrite, AWriteThatFailsStopsTheScriptAtItsLine) {
    const bool mayMount = std::system("unshare -m true > /dev/null 2>&1") == 0;
    const struct {
        const char* what;
        // Shell words in front of the command, for the folder the picture goes into.
        std::string (*before)(const std::string& folder);
        const char* reason;
        bool needsMount;
    } cases[] = {
        {"a file size limit",
         // SIGXFSZ ignored, so that the write fails instead of ending the program.
         [](const std::string&) { return std::string("ulimit -f 16 && trap '' XFSZ && "); },
         "File too large", false},
        {"a full disk",
         // The small disk lives as long as the command, so what it holds afterwards is
         // listed inside it.
         [](const std::string& folder) {
             return "unshare -m sh -c 'mount -t tmpfs -o size=16k toppleyard-test " + folder +
                    " || exit 9; \"$@\"; status=$?; ls -A " + folder + " > " + folder +
                    ".left; exit $status' sh ";
         },
         "No space left on device", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsMount && !mayMount) {
            std::cout << "[ SKIPPED  ] " << c.what << ": no mount namespace to make one in\n";
            continue;
        }
        const TempFolder work;
        const std::string folder = work.File("small");
        fs::create_directory(folder);
        const std::string shot = folder + "/shot.png";
        const std::string script = work.File("shot.txt");
        WriteFile(script, "frames 1\nscreenshot " + shot + "\nframes 1\n");
        const CommandRun r = Toppleyard(
            work, "--data-dir " + Quoted(work.File("data")) + " script " + Quoted(script),
            c.before(folder));
        EXPECT_EQ(r.status, 1) << r.log;
        EXPECT_NE(
            r.log.find(script + ":2: screenshot failed: cannot write " + shot + ": " + c.reason),
            std::string::npos)
            << r.log;
        EXPECT_TRUE(fs::is_empty(folder));
        if (c.needsMount) {
            EXPECT_EQ(ReadFile(folder + ".left"), "");
        }
    }
}

std::string NameOf(const ::testing::TestParamInfo<Command>& command) {
    return command.param.name;
}

INSTANTIATE_TEST_SUITE_P(Commands, OutputTargets, ::testing::ValuesIn(kCommands), NameOf);
// The commands that read a file; the demo's pictures are written as a script's screenshots
// are, and its whole run is Demo.RunsHeadlessAndWritesItsScreenshots.
std::vector<Command> CommandsThatRead() {
    std::vector<Command> reading;
    for (const Command& command : kCommands) {
        if (command.writeInput) reading.push_back(command);
    }
    return reading;
}

INSTANTIATE_TEST_SUITE_P(Commands, OutputFolders, ::testing::ValuesIn(CommandsThatRead()), NameOf);

}  // namespace
}  // namespace Orvane::Toppleyard::cli
