#pragma once
// The sub-commands of the toppleyard executable.

#include <string>

namespace Orvane::Toppleyard::cli {

struct PlayOptions {
    std::string screen = "1080x1920";
    int frames = 0;      // quit after this many frames (0: when the player quits), at most
                         // kMaxScriptFrames
    std::string script;  // a scenario script to run inside the window first
};
struct DemoOptions {
    std::string outDir = "demo-out";
};
struct ScriptOptions {
    std::string file;
    float fps = 60;  // kMinScriptFps to kMaxScriptFps
    std::string screen = "1080x1920";
};
struct SimulateOptions {
    std::string track;
    bool json = false;
    int stepsPerSecond = 240;
    bool room = false;  // in the game's room, furniture and all; otherwise on an endless floor
    // With json: the whole fall to the last bit (FallJson in cli/Simulate.cpp).
    bool exact = false;
};
struct PlanOptions {
    std::string track;
    std::string out;
    std::string paper = "a4";
    std::string svgDir;  // empty: no SVG pages
};
// As typed: RunReplay checks them and says what is wrong.
struct ReplayOptions {
    std::string track;
    std::string out;
    std::string size = "1080x1920";
    std::string fps = "60";
    std::string slow = "1";
    bool mute = false;  // no sound stream in the clip
    // Progress as lines "toppled N of M" on standard output instead of the terminal's bar:
    // for the game, which runs this command and reads them.
    bool progressLines = false;
};

// Each returns the process exit status: 1 for a number out of range.
int RunPlay(const std::string& dataFolder, const PlayOptions& options);
// With an empty data folder the demo works in a fresh temporary folder, so it
// never touches the player's own tracks.
int RunDemo(const std::string& dataFolder, const DemoOptions& options);
int RunScript(const std::string& dataFolder, const ScriptOptions& options);
int RunSimulate(const SimulateOptions& options);
int RunPlan(const PlanOptions& options);
// Not in the web build, which has no video encoder.
int RunReplay(const ReplayOptions& options);

// "1080x1920" into width and height; false when malformed.
bool ParseScreenSize(const std::string& text, int& width, int& height);

}  // namespace Orvane::Toppleyard::cli
