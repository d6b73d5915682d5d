#pragma once
// Scenario scripts: one command a line, driving the game through the same
// controls a finger uses.
//
//   press PATH | down PATH | up PATH | toggle PATH on|off | slide PATH VALUE
//   type PATH TEXT | tap X Y | drag X1 Y1 X2 Y2 [SECONDS] | camera PX PY PZ TX TY TZ
//   frames N | wait SECONDS
//   until KEY OP VALUE [TIMEOUT] | expect KEY OP VALUE | state | screenshot FILE
//
// '#' starts a comment. A failed expect, an unknown path, a hidden or
// not-interactable control, a number out of range (harness/ScenarioScript.h, which
// reads the lines into commands) or a malformed line stops the script with a message
// naming the line.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "harness/ScenarioScript.h"
#include "model/Types.h"
#include "platform/Result.h"

namespace Orvane::Toppleyard {

class Game;

// Why a script stopped.
struct ScenarioError {
    int line = 0;         // the line that failed; 0 when the script could not be read
    std::string message;  // what went wrong
    // A signal stopped the script (ty::Interrupted()) at `line`; the line did not finish.
    bool interrupted = false;
};

class ScenarioRunner {
public:
    // `fps` lies from kMinScriptFps to kMaxScriptFps (checked; 60 when not).
    ScenarioRunner(Game& game, std::ostream& out, float fps = 60.0f);

    // Writes a screenshot of what the player sees; set by the front end. A `screenshot`
    // naming the script being run is refused before it is called.
    std::function<bool(const std::string& file, std::string* error)> screenshot;

    // Run after every command that succeeded; a text it returns (what is out of step in
    // the game) fails the command with it. The tests set the board's Validate here.
    std::function<std::string()> checkAfterEachStep;

    ty::Result<void, ScenarioError> RunFile(const std::string& path);
    ty::Result<void, ScenarioError> RunText(std::string_view text);
    // One command; the line number is only used in messages.
    ty::Result<void, ScenarioError> RunLine(std::string_view line, int lineNumber);

    // Frames of the script's fixed real duration; fewer when a signal comes
    // (ty::Interrupted()), after which RunLine fails every line as interrupted.
    void RunFrames(int n);
    float frameSeconds() const { return 1.0f / fps_; }

private:
    ty::Result<void> Run(const ScriptCommand& command);
    ty::Result<Vec3> ScreenPoint(double x, double y, std::string_view usage, const std::string& wx,
                                 const std::string& wy) const;
    ty::Result<Vec3> RoomPoint(double x, double y, std::string_view usage, const std::string& wx,
                               const std::string& wy) const;

    Game& game_;
    std::ostream& out_;
    float fps_;
    std::string scriptFile_;  // the file RunFile runs, while it runs
};

// A condition "KEY OP VALUE" evaluated against the game's state dump; false
// with a reason when it does not hold or cannot be evaluated.
bool EvaluateCondition(Game& game, const std::string& key, const std::string& op,
                       const std::string& value, std::string* reason);

}  // namespace Orvane::Toppleyard
