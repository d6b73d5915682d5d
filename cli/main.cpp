// toppleyard: the game and its tools, one executable with sub-commands.

#include <SDL.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "platform/AppEnv.h"
#include "platform/Files.h"
#include "platform/Interrupt.h"
#include "platform/Version.h"

namespace {

// Runs a sub-command. One that a signal stopped has left its work undone (its temporaries
// removed, its earlier outputs as they were, the window game quit as on closing it) and
// printed nothing about it: the one line and the status are said here, for every command,
// also for one that a signal reached just as it finished.
template <typename Command>
int RunCommand(const std::string& name, Command&& run) {
    const int status = run();
    if (!ty::Interrupted()) return status;
    std::cerr << "toppleyard " << name << ": interrupted by " << ty::InterruptSignalName()
              << "; stopped before the end\n";
    return ty::InterruptExitStatus();
}

int Run(int argc, char** argv) {
    CLI::App app{"Toppleyard: an augmented-reality domino sandbox"};
    app.set_version_flag("--version", std::string(ty::AppVersion()));
    std::string dataDir;
    auto* dataDirOpt = app.add_option("--data-dir", dataDir,
                                      "Folder for the autosave, tracks and preferences "
                                      "(default: $TOPPLEYARD_DATA_DIR, else "
                                      "$XDG_DATA_HOME/toppleyard)");
    app.require_subcommand(1);
    // Global options may follow the sub-command too: the sub-commands pass
    // what they do not know up to here.
    app.fallthrough();

    Orvane::Toppleyard::cli::PlayOptions play;
    auto* playCmd = app.add_subcommand("play", "Play the game in a window");
    playCmd->add_option("--screen", play.screen,
                        "Render size as WxH (default 1080x1920; the window fits the desktop)");
    playCmd->add_option("--frames", play.frames, "Quit after this many frames (for tests)");
    playCmd->add_option("--script", play.script, "Run a scenario script inside the window first");

    Orvane::Toppleyard::cli::DemoOptions demo;
    auto* demoCmd =
        app.add_subcommand("demo", "Run the built-in demo headless and write screenshots");
    demoCmd->add_option("--out", demo.outDir, "Folder for the screenshots")->capture_default_str();

    Orvane::Toppleyard::cli::ScriptOptions script;
    auto* scriptCmd = app.add_subcommand("script", "Run a scenario script against the game");
    scriptCmd->add_option("file", script.file, "The script")->required();
    scriptCmd->add_option("--fps", script.fps, "Frames per second of real time")
        ->capture_default_str();
    scriptCmd->add_option("--screen", script.screen, "Screen size as WxH")->capture_default_str();

    Orvane::Toppleyard::cli::SimulateOptions sim;
    auto* simCmd =
        app.add_subcommand("simulate", "Knock the first domino of a track and simulate it");
    simCmd->add_option("track", sim.track, "A track file (NAME.scene)")->required();
    simCmd->add_flag("--json", sim.json, "Print the report as one JSON object");
    simCmd
        ->add_flag("--exact", sim.exact,
                   "With --json: also every domino's topple and freeze step and final pose, "
                   "the floats in hexadecimal")
        ->needs("--json");
    simCmd->add_option("--steps-per-second", sim.stepsPerSecond, "Physics steps per second")
        ->capture_default_str();
    simCmd->add_flag("--room", sim.room,
                     "Run the track in the game's room, among its furniture (otherwise on a "
                     "floor without edges)");

    Orvane::Toppleyard::cli::PlanOptions plan;
    auto* planCmd = app.add_subcommand("plan", "Write a track's build plan at true scale as PDF");
    planCmd->add_option("track", plan.track, "A track file (NAME.scene)")->required();
    planCmd->add_option("--out", plan.out, "The PDF file to write")->required();
    planCmd->add_option("--paper", plan.paper, "Paper size: a4 or letter")->capture_default_str();
    planCmd->add_option("--svg", plan.svgDir, "Also write each page as SVG into this folder");

#if !defined(__EMSCRIPTEN__)
    // The clip needs the video encoder, which only the desktop build has.
    Orvane::Toppleyard::cli::ReplayOptions replay;
    auto* replayCmd = app.add_subcommand("replay", "Render the fall of a track as an MP4 clip");
    replayCmd->add_option("track", replay.track, "A track file (NAME.scene)")->required();
    replayCmd->add_option("--out", replay.out, "The clip to write (H.264 in MP4)")->required();
    replayCmd->add_option("--size", replay.size, "Clip size as WxH, even")->capture_default_str();
    replayCmd->add_option("--fps", replay.fps, "Frames per second")->capture_default_str();
    replayCmd->add_option("--slow", replay.slow, "Game speed in the clip: 0.5 is half speed")
        ->capture_default_str();
    replayCmd->add_flag("--mute", replay.mute, "A silent clip: no sound track");
    replayCmd->add_flag("--progress-lines", replay.progressLines,
                        "Progress as lines \"toppled N of M\", for a program reading them");
#endif

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here with 0; a malformed command line with 1.
        return app.exit(e) == 0 ? 0 : 1;
    }
    if (dataDirOpt->count() > 0 && dataDir.empty()) {
        std::cerr << "toppleyard: --data-dir needs a folder; it was given an empty name\n";
        return 1;
    }
    const std::string folder = ty::ResolveDataFolder(dataDir);
    // The game keeps the player's tracks here: a folder it cannot write is
    // refused now, not found out at the first autosave.
    const bool usesFolder = *playCmd || *scriptCmd || (*demoCmd && !dataDir.empty());
    if (usesFolder) {
        if (auto usable = ty::EnsureWritableDirectory(folder); !usable) {
            std::cerr << "toppleyard: the data folder cannot be used (" << usable.error()
                      << "); name another with --data-dir or TOPPLEYARD_DATA_DIR\n";
            return 1;
        }
    }
    const CLI::App* command = app.get_subcommands().front();
    const int status = RunCommand(command->get_name(), [&] {
        if (*playCmd) return Orvane::Toppleyard::cli::RunPlay(folder, play);
        if (*demoCmd) return Orvane::Toppleyard::cli::RunDemo(dataDir, demo);
        if (*scriptCmd) return Orvane::Toppleyard::cli::RunScript(folder, script);
        if (*simCmd) return Orvane::Toppleyard::cli::RunSimulate(sim);
        if (*planCmd) return Orvane::Toppleyard::cli::RunPlan(plan);
#if !defined(__EMSCRIPTEN__)
        if (*replayCmd) return Orvane::Toppleyard::cli::RunReplay(replay);
#endif
        return 0;
    });
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Ctrl-C and SIGTERM stop every command's work (platform/Interrupt.h); the window
    // library would otherwise turn them into a quit event that only the window reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ty::CatchInterrupts();
    // Failures come back as results; an exception that still escapes (out of
    // memory, a library's own) ends the program with a message and status 1
    // instead of an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "toppleyard: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "toppleyard: unexpected failure\n";
    }
    return 1;
}
