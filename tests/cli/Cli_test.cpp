#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/LayoutText.h"
#include "tests/GameTestKit.h"
#include "tests/PdfInfo.h"

namespace {

// The status stays -1 when the command could not be started or did not exit normally, so it
// matches neither the 0 nor the 1 that the tests expect.
struct ToolRun {
    int status = -1;
    std::string out;
};

// `limit` runs the tool under timeout(1): a command that would wait for ever
// ends with status 124 instead of holding up the suite.
ToolRun RunTool(const std::string& args, bool limit = false) {
    ToolRun r;
    // The shell splits and unquotes args, so a test can pass '' for an empty argument, while a
    // path with spaces would need quotes of its own. Standard error is merged into the same text,
    // which lets the tests find messages on either stream.
    const std::string cmd =
        (limit ? "timeout 120 " : "") + std::string(TOPPLEYARD_BIN) + " " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    // The output is read to its end before this call: pclose waits for the child, and a child
    // blocked on a full pipe would never finish.
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string WriteScript(const std::string& folder, const std::string& text) {
    std::string path = folder + "/scenario.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program reads it. The name is fixed, so a second call in the same folder
    // replaces the earlier script.
    std::ofstream(path) << text;
    return path;
}

TEST(CommandLine, VersionAndHelp) {
    ToolRun v = RunTool("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_NE(v.out.find("0.1.0"), std::string::npos) << v.out;
    ToolRun h = RunTool("--help");
    EXPECT_EQ(h.status, 0);
    for (const char* sub : {"play", "demo", "simulate", "script", "plan", "replay", "--data-dir"}) {
        EXPECT_NE(h.out.find(sub), std::string::npos) << sub;
    }
}

TEST(CommandLine, ScriptPrintsTheStateDumpAsOneJsonLine) {
    Orvane::Toppleyard::testing::TempFolder data;
    const std::string script = WriteScript(
        data.path(), std::string(Orvane::Toppleyard::testing::kPlaceBoardScript) + "state\n");
    ToolRun r = RunTool("--data-dir " + data.path() + " script " + script);
    ASSERT_EQ(r.status, 0) << r.out;
    // Anything printed before the first brace is skipped, but everything after it must parse as a
    // single JSON value; trailing text would make the parse throw.
    auto json = nlohmann::json::parse(r.out.substr(r.out.find('{')));
    EXPECT_EQ(json["board"]["dominoes"], 1);
    EXPECT_EQ(json["panels"]["topBar"], true);
    EXPECT_TRUE(json["log"].is_array());
}

TEST(CommandLine, FailingScriptNamesTheLineAndExitsWithOne) {
    Orvane::Toppleyard::testing::TempFolder data;
    // The first row is valid up to its second line, so its message must carry the number 2. In the
    // last row the control exists but cannot be pressed yet, because the script never places the
    // board.
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"frames 1\nexpect board.dominoes == 7\n", ":2:"},
        {"press nowhere/button\n", "unknown control"},
        {"frobnicate\n", "unknown command"},
        {"frames one\n", "frames N"},
        {"frames 1\npress addDominoBtn/open\n", "hidden"},
    };
    for (const auto& c : cases) {
        const std::string script = WriteScript(data.path(), c.script);
        ToolRun r = RunTool("--data-dir " + data.path() + " script " + script);
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.script << " -> " << r.out;
    }
}

// The data folder may be named before or after the sub-command; the script
// proves which folder the game used by opening the track that lies in it.
TEST(CommandLine, DataDirIsTakenOnEitherSideOfTheSubCommand) {
    Orvane::Toppleyard::testing::TempFolder data;
    Orvane::Toppleyard::DominoLayout two;
    // Two dominoes set this track apart from a fresh board, which holds one. The first keeps its
    // default position and the second stands 0.024 further along z.
    two.layout.resize(2);
    two.layout[1].p = {0, 0, 0.024f};
    Orvane::Toppleyard::testing::WriteFile(data.File("Mine.scene"),
                                           Orvane::Toppleyard::WriteLayoutText(two).value());
    const std::string script =
        WriteScript(data.path(), std::string(Orvane::Toppleyard::testing::kPlaceBoardScript) +
                                     "press topBar/loadBtn\nframes 1\n"
                                     "press openDialog/item/Mine\nframes 1\n"
                                     "expect session.title == Mine\nexpect board.dominoes == 2\n");
    // The four rows put the option before the sub-command, at the end, between the sub-command and
    // its argument, and at the end in the form with an equals sign.
    for (const std::string& args : {"--data-dir " + data.path() + " script " + script,
                                    "script " + script + " --data-dir " + data.path(),
                                    "script --data-dir " + data.path() + " " + script,
                                    "script " + script + " --data-dir=" + data.path()}) {
        ToolRun r = RunTool(args);
        EXPECT_EQ(r.status, 0) << args << " -> " << r.out;
    }
}

// A run heading +x that crosses a leg of the room's coffee table (x 1.575..1.625 at
// z = 0.75): it falls through on the floor of its own and stops at the leg in the room.
TEST(CommandLine, SimulateRunsTheTrackAloneUnlessTheRoomIsAsked) {
    Orvane::Toppleyard::testing::TempFolder data;
    Orvane::Toppleyard::DominoLayout run;
    // Turns each domino a quarter turn about the vertical, so that it faces along +x, the
    // direction of the row.
    const ty::Quat heading = ty::AngleAxis(90, ty::Vec3::Up());
    for (int i = 0; i < 50; ++i) {
        Orvane::Toppleyard::Domino d;
        // The row runs from x = 1.1 to 1.1 + 49 * 0.019 = 2.031. Dominoes 25 to 27, at about
        // 1.575, 1.594 and 1.613, stand where the leg is, so there are dominoes on both sides of
        // it.
        d.p = {1.1f + 0.019f * static_cast<float>(i), 0, 0.75f};
        d.r = heading;
        run.layout.push_back(d);
    }
    const std::string track = data.File("leg.scene");
    Orvane::Toppleyard::testing::WriteFile(track, Orvane::Toppleyard::WriteLayoutText(run).value());
    for (const bool room : {false, true}) {
        ToolRun r = RunTool("simulate --json " + track + (room ? " --room" : ""));
        // A chain that stalls is a result, not an error: the exit status is 0 in both rounds, and
        // only the report tells them apart.
        ASSERT_EQ(r.status, 0) << r.out;
        // The whole output is parsed, standard error included, so with --json nothing but the
        // report may be printed.
        const auto report = nlohmann::json::parse(r.out);
        EXPECT_EQ(report["dominoes"], 50);
        EXPECT_EQ(report["complete"], !room) << r.out;
        EXPECT_EQ(report["stall"].is_null(), !room) << r.out;
    }
}

// --exact prints the fall itself: the topple order by step, each domino's steps, and its
// final pose in hexadecimal floats that read back whole (the rotations of unit length).
// It needs --json.
TEST(CommandLine, SimulateExactPrintsTheWholeFallInHexadecimalFloats) {
    Orvane::Toppleyard::testing::TempFolder data;
    const std::string track = data.File("run.scene");
    Orvane::Toppleyard::testing::WriteFile(
        track, Orvane::Toppleyard::WriteLayoutText(Orvane::Toppleyard::StraightTrack(40)).value());
    ToolRun plain = RunTool("simulate --exact " + track);
    EXPECT_NE(plain.status, 0) << plain.out;
    ToolRun r = RunTool("simulate --json --exact " + track);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto report = nlohmann::json::parse(r.out);
    const auto& fall = report["fall"];
    ASSERT_EQ(fall["toppleSteps"].size(), 40u);
    ASSERT_EQ(fall["finalPoses"].size(), 40u);
    EXPECT_EQ(fall["toppleOrder"].size(), report["toppled"].get<std::size_t>());
    std::int64_t previous = -1;
    for (const auto& i : fall["toppleOrder"]) {
        const std::int64_t step = fall["toppleSteps"][i.get<std::size_t>()];
        EXPECT_GE(step, previous) << "the order runs by step";
        previous = step;
    }
    for (std::size_t i = 0; i < 40; ++i) {
        const auto& pose = fall["finalPoses"][i];
        ASSERT_EQ(pose.size(), 7u);
        float v[7];
        for (std::size_t k = 0; k < 7; ++k) {
            const std::string text = pose[k];
            char* end = nullptr;
            v[k] = std::strtof(text.c_str(), &end);
            EXPECT_EQ(*end, '\0') << text;
            EXPECT_TRUE(text == "0x0p+0" || text == "-0x0p+0" ||
                        text.find("0x1") != std::string::npos)
                << text;
        }
        const float norm = std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5] + v[6] * v[6]);
        EXPECT_NEAR(norm, 1.0f, 1e-5f) << i;
    }
}

TEST(CommandLine, AnEmptyDataDirIsRefused) {
    Orvane::Toppleyard::testing::TempFolder data;
    const std::string script = WriteScript(data.path(), "frames 1\n");
    // The quotes reach the shell, which hands the program an argument of length zero; without them
    // the next word would be taken as the folder.
    for (const std::string& args :
         {"--data-dir '' script " + script, "script " + script + " --data-dir ''",
          std::string("demo --data-dir ''")}) {
        ToolRun r = RunTool(args);
        EXPECT_EQ(r.status, 1) << args << " -> " << r.out;
        EXPECT_NE(r.out.find("--data-dir"), std::string::npos) << args << " -> " << r.out;
        EXPECT_NE(r.out.find("empty"), std::string::npos) << args << " -> " << r.out;
    }
}

// A FIFO where a file is read is refused (or, in the data folder, passed over)
// at once: nothing waits for a writer that never comes.
TEST(CommandLine, AFifoIsNeverWaitedFor) {
    const struct {
        const char* what;
        const char* fifo;  // made in the data folder
        const char* args;  // DATA is the data folder, FIFO the FIFO, SCRIPT a script
        int status;
        const char* message;  // nullptr: any
    } cases[] = {
        {"the track to simulate", "pipe.scene", "simulate FIFO", 1, "not a regular file"},
        {"the script", "pipe.txt", "--data-dir DATA script FIFO", 1, "not a regular file"},
        // The game starts without them: the script's expect holds.
        {"the autosave", "temp", "--data-dir DATA script SCRIPT", 0, nullptr},
        {"the preferences", "preferences.json", "--data-dir DATA script SCRIPT", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps one case's FIFO from being found by the next, which
        // matters for names the game looks up itself, such as temp.
        Orvane::Toppleyard::testing::TempFolder data;
        const std::string fifo = data.File(c.fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string script =
            WriteScript(data.path(), "frames 1\nexpect board.dominoes == 1\n");
        std::string args = c.args;
        // Each word is replaced once, in this order: "--data-dir DATA script FIFO" becomes the
        // folder's path and then the path of pipe.txt in it. The search is case-sensitive, so the
        // sub-command script is not taken for SCRIPT.
        for (const auto& [word, value] : {std::pair<std::string, std::string>{"DATA", data.path()},
                                          {"FIFO", fifo},
                                          {"SCRIPT", script}}) {
            if (auto at = args.find(word); at != std::string::npos) {
                args.replace(at, word.size(), value);
            }
        }
        // With the time limit, a program that waits on the FIFO ends with 124, which matches
        // neither expected status.
        ToolRun r = RunTool(args, true);
        EXPECT_EQ(r.status, c.status) << r.out;
        if (c.message) {
            EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        }
    }
}

// Every number of the scenario language out of its range stops the script at
// its line with exit status 1, before a frame of it runs.
TEST(CommandLine, ANumberOutOfRangeInAScriptNamesTheLineAndExitsWithOne) {
    Orvane::Toppleyard::testing::TempFolder data;
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"frames 2147483647", "frames N: at most 1000000 frames"},
        {"frames 1e308", "frames N: at most 1000000 frames"},
        {"frames 3e9", "frames N: at most 1000000 frames"},
        {"frames 1000001", "frames N: at most 1000000 frames"},
        {"wait 1e308", "wait SECONDS: at most 3600 seconds"},
        {"wait 40000000", "wait SECONDS: at most 3600 seconds"},
        {"wait 3600.5", "wait SECONDS: at most 3600 seconds"},
        {"until frame == 0 1e308",
         "until KEY OP VALUE [TIMEOUT]: TIMEOUT must be from 0 to 3600 seconds"},
        {"until frame == 0 -1",
         "until KEY OP VALUE [TIMEOUT]: TIMEOUT must be from 0 to 3600 seconds"},
        {"camera 1e308 1 1 0 0 0", "camera: 1e308 lies farther than 1000 m from the origin"},
        {"camera 0 1 1 0 0 -1000.5", "camera: -1000.5 lies farther than 1000 m"},
        {"tap 1e308 10", "tap X Y: (1e308, 10) lies outside the 1080x1920 screen"},
        {"tap 10 -1", "tap X Y: (10, -1) lies outside"},
        {"slide timescale/slider 1e308", "slide PATH VALUE"},
        {"slide timescale/slider 7",
         "timescale/slider: 7 lies outside the slider's range, 0.1 to 2"},
        {"slide timescale/slider -0.5", "timescale/slider: -0.5 lies outside the slider's range"},
    };
    for (const auto& c : cases) {
        const std::string script =
            WriteScript(data.path(), std::string("frames 1\n") + c.line + "\nframes 1\n");
        ToolRun r = RunTool("--data-dir " + data.path() + " script " + script, true);
        EXPECT_EQ(r.status, 1) << c.line << " -> " << r.out;
        EXPECT_NE(r.out.find(script + ":2: " + c.message), std::string::npos)
            << c.line << " -> " << r.out;
    }
}

// Every number of the command line out of its range is refused with the option
// named and exit status 1, before anything runs.
TEST(CommandLine, AnOptionOutOfRangeIsRefusedWithOne) {
    Orvane::Toppleyard::testing::TempFolder data;
    const std::string script = WriteScript(data.path(), "frames 1\n");
    const std::string track = data.File("t.scene");
    Orvane::Toppleyard::DominoLayout one;
    // The track is readable and holds a domino, so the simulate rows can only be refused because
    // of their option.
    one.layout.resize(1);
    Orvane::Toppleyard::testing::WriteFile(track, Orvane::Toppleyard::WriteLayoutText(one).value());
    const std::string run = "--data-dir " + data.path() + " ";
    // The nan row needs a row of its own: NaN compares false with both bounds, so a check that
    // only asks whether the value is too small or too large would accept it.
    const struct {
        std::string args;
        const char* message;
    } cases[] = {
        {run + "script " + script + " --fps 0", "--fps must be a number from 1 to 1000"},
        {run + "script " + script + " --fps -5", "--fps must be a number from 1 to 1000"},
        {run + "script " + script + " --fps nan", "--fps must be a number from 1 to 1000"},
        {run + "script " + script + " --fps inf", "--fps must be a number from 1 to 1000"},
        {run + "script " + script + " --fps 1e308", "--fps"},
        {run + "script " + script + " --fps 1001", "--fps must be a number from 1 to 1000"},
        {run + "script " + script + " --screen 0x10", "--screen"},
        {run + "play --frames -1", "--frames must be a whole number from 0"},
        {run + "play --frames 1000001", "--frames must be a whole number from 0"},
        {run + "play --frames 1e308", "--frames"},
        {"simulate " + track + " --steps-per-second 29", "--steps-per-second"},
        {"simulate " + track + " --steps-per-second 1e308", "--steps-per-second"},
    };
    for (const auto& c : cases) {
        ToolRun r = RunTool(c.args, true);
        EXPECT_EQ(r.status, 1) << c.args << " -> " << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << " -> " << r.out;
    }
}

// A data folder that cannot be used stops the game at once, with a message
// that names the folder and what to do.
TEST(CommandLine, AnUnusableDataFolderIsRefusedAtStart) {
    Orvane::Toppleyard::testing::TempFolder data;
    const std::string file = data.File("a-file");
    Orvane::Toppleyard::testing::WriteFile(file, "not a folder");
    const std::string script = WriteScript(data.path(), "frames 1\n");
    // One path is a regular file and the other lies below that file, so neither can be opened or
    // created as a folder.
    for (const std::string& folder : {file, file + "/below"}) {
        for (const std::string& command : {"script " + script, std::string("play --frames 1"),
                                           std::string("demo --out ") + data.File("shots")}) {
            std::string args = "--data-dir " + folder;
            args += " " + command;
            ToolRun r = RunTool(args, true);
            EXPECT_EQ(r.status, 1) << args << " -> " << r.out;
            EXPECT_NE(r.out.find("the data folder cannot be used"), std::string::npos)
                << args << " -> " << r.out;
            EXPECT_NE(r.out.find(folder), std::string::npos) << args << " -> " << r.out;
            EXPECT_NE(r.out.find("--data-dir"), std::string::npos) << args << " -> " << r.out;
        }
        // The demo's own --out folder could have been created here, so its absence shows that the
        // data folder is checked before any output is made.
        EXPECT_FALSE(std::filesystem::exists(data.File("shots")));
    }
}

// Tracks far beyond the board once crashed `simulate` inside the physics engine; they are
// refused with the limit, and the run ends with status 1.
TEST(CommandLine, SimulateRefusesATrackBeyondTheBoard) {
    Orvane::Toppleyard::testing::TempFolder data;
    // Both values are finite as floats, but arithmetic on them is not: 1e20 squared is 1e40 and
    // 1.75e38 doubled is 3.5e38, both above the largest float of about 3.4e38.
    for (const char* at :
         {R"({"x":1e20,"y":0,"z":1e20})", R"({"x":1.75e38,"y":1.75e38,"z":1.75e38})"}) {
        Orvane::Toppleyard::testing::WriteFile(
            data.File("far.scene"), Orvane::Toppleyard::testing::RawTrack(std::vector(
                                        32, Orvane::Toppleyard::testing::RawRecord(at))));
        ToolRun r = RunTool("simulate " + data.File("far.scene"));
        EXPECT_EQ(r.status, 1) << at << " -> " << r.out;
        EXPECT_NE(r.out.find("within 5000 m of the board's origin"), std::string::npos) << r.out;
    }
}

// A track file one byte over the limit is refused by every command that reads one, in the
// same words, with a size that reads as over the limit.
TEST(CommandLine, ATrackOverTheSizeLimitIsRefusedInOneWordingThatReadsAsOver) {
    Orvane::Toppleyard::testing::TempFolder data;
    const std::string track = data.File("huge.scene");
    Orvane::Toppleyard::testing::WriteFile(track, "{\"layout\":[]}");
    // Refused by its size before a byte is read, so a sparse file will do.
    std::filesystem::resize_file(track, Orvane::Toppleyard::kMaxLayoutTextBytes + 1);
    const std::string refusal =
        track +
        " is too large to be a track (256.1 MiB, and a track holds at most 256 MiB, about 2.5 "
        "million dominoes); split it into smaller tracks";
    const struct {
        const char* command;
        std::string args;
    } cases[] = {
        {"simulate", "simulate " + track},
        {"plan", "plan " + track + " --out " + data.File("plan.pdf")},
        {"replay", "replay " + track + " --out " + data.File("clip.mp4")},
    };
    for (const auto& c : cases) {
        ToolRun r = RunTool(c.args, true);
        EXPECT_EQ(r.status, 1) << c.args << " -> " << r.out;
        EXPECT_NE(r.out.find(refusal), std::string::npos) << c.command << " -> " << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(data.File("plan.pdf")));
    EXPECT_FALSE(std::filesystem::exists(data.File("clip.mp4")));
}

// 100 dominoes in a row: a cover and 9 A4 pages, or 10 letter pages; with
// --svg also one SVG file a page.
TEST(CommandLine, PlanWritesTheTracksPagesAsPdfAndSvg) {
    Orvane::Toppleyard::testing::TempFolder data;
    const std::string track = data.File("Row.scene");
    Orvane::Toppleyard::testing::WriteFile(
        track, Orvane::Toppleyard::WriteLayoutText(Orvane::Toppleyard::StraightTrack(100)).value());
    // The empty string leaves the option out, and its row expects the same 10 pages as a4, which
    // makes A4 the default. The counts include the cover.
    const struct {
        std::string paper;
        int pages;
    } cases[] = {{"", 10}, {"--paper a4", 10}, {"--paper letter", 11}};
    for (const auto& c : cases) {
        const std::string pdf = data.File("row.pdf");
        ToolRun r = RunTool("plan " + track + " --out " + pdf + " " + c.paper);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(std::to_string(c.pages) + " pages"), std::string::npos) << r.out;
        EXPECT_EQ(Orvane::Toppleyard::testing::PdfPages(pdf), c.pages)
            << Orvane::Toppleyard::testing::PdfInfo(pdf);
    }
    ToolRun svg =
        RunTool("plan " + track + " --out " + data.File("row.pdf") + " --svg " + data.File("svg"));
    ASSERT_EQ(svg.status, 0) << svg.out;
    for (int page = 1; page <= 10; ++page) {
        // The base name follows the PDF, row.pdf, not the track, Row.scene. Pages count from 1
        // with two digits, so the files run from row-01.svg to row-10.svg.
        const std::string file = data.File(fmt::format("svg/row-{:02}.svg", page));
        EXPECT_NE(Orvane::Toppleyard::testing::ReadFile(file).find("<svg"), std::string::npos)
            << file;
    }
}

TEST(CommandLine, PlanRefusesWhatItCannotPrintWithAMessageAndOne) {
    Orvane::Toppleyard::testing::TempFolder data;
    const std::string track = data.File("Row.scene");
    Orvane::Toppleyard::testing::WriteFile(
        track, Orvane::Toppleyard::WriteLayoutText(Orvane::Toppleyard::StraightTrack(5)).value());
    Orvane::Toppleyard::testing::WriteFile(data.File("Empty.scene"), "{\"layout\":[]}");
    Orvane::Toppleyard::testing::WriteFile(data.File("Bad.scene"), "not a track");
    Orvane::Toppleyard::testing::WriteFile(data.File("file"), "x");
    const std::string out = " --out " + data.File("plan.pdf");
    const struct {
        std::string args;
        const char* message;
    } cases[] = {
        {track + out + " --paper a3", "--paper must be a4 or letter"},
        {track + out + " --paper A4", "--paper must be a4 or letter"},
        {data.File("Missing.scene") + out, "Missing.scene"},
        {data.File("Bad.scene") + out, "is not a track file"},
        {data.File("Empty.scene") + out, "holds no dominoes"},
        {track + " --out " + data.File("file/plan.pdf"), "plan.pdf"},
        {track + out + " --svg " + data.File("file/svg"), "svg"},
        {track + " --out " + track, "it is the file being read"},
    };
    for (const auto& c : cases) {
        ToolRun r = RunTool("plan " + c.args);
        EXPECT_EQ(r.status, 1) << c.args << " -> " << r.out;
        EXPECT_NE(r.out.find("toppleyard plan: "), std::string::npos) << c.args << " -> " << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << " -> " << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(data.File("plan.pdf"))) << "written before the refusal";
}

}  // namespace
