#pragma once
// The reading of a scenario script (harness/Scenario.h runs it): its lines, and each line
// as one command with its arguments in their forms and ranges. Reading needs no game;
// what does (that a control exists and takes input, that a tap lands on the screen, that a
// state key exists) is checked when the command runs.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace Orvane::Toppleyard {

// The ranges of a script's numbers. One command runs at most kMaxScriptFrames
// frames (`frames N`) or kMaxScriptSeconds of real time (`wait`, `until`'s
// TIMEOUT), so every script ends; a script runs at kMinScriptFps to
// kMaxScriptFps frames a second; `camera` coordinates lie within
// kMaxCameraCoordinate metres of the world's origin; `tap` lands on the screen.
inline constexpr int kMaxScriptFrames = 1'000'000;
inline constexpr double kMaxScriptSeconds = 3600;
inline constexpr float kMinScriptFps = 1;
inline constexpr float kMaxScriptFps = 1000;
inline constexpr double kMaxCameraCoordinate = 1000;

enum class ScriptVerb {
    // on a control, by its path
    Press,
    Down,
    Up,
    Toggle,
    Slide,
    Type,
    // of plain words
    Tap,
    Drag,
    Camera,
    Frames,
    Wait,
    Until,
    Expect,
    State,
    Screenshot,
};

// One command of a script, read and checked.
struct ScriptCommand {
    ScriptVerb verb = ScriptVerb::State;
    std::vector<std::string> words;  // the line's words, the command's name first
    std::string path;                // Press .. Type: the control's path
    std::string text;                // Type: what is typed; Screenshot: the file
    bool on = false;                 // Toggle
    // Slide: the value (a float holds it); Wait, Drag: seconds; Until: the timeout in
    // seconds.
    double number = 0;
    int frames = 0;  // Frames
    // Tap: x, y; Drag: x1, y1, x2, y2; Camera: the eye, then the target
    std::array<double, 6> coordinates{};
    std::string key, op, value;  // Until, Expect: the condition KEY OP VALUE
};

// The command of one line, or none for a line without one (blank, or only a comment). A
// failure is the message the script stops with, without the line's number.
ty::Result<std::optional<ScriptCommand>> ReadScriptLine(std::string_view line);

// The lines of a script: split at '\n', the last one without one included (a final '\n'
// leaves an empty last line).
std::vector<std::string_view> ScriptLines(std::string_view text);

// A script's number: the whole text a finite decimal number.
bool ParseScriptNumber(std::string_view text, double& out);

}  // namespace Orvane::Toppleyard
