#include "harness/Scenario.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

#include "harness/Game.h"
#include "harness/StateDump.h"
#include "platform/Assert.h"
#include "platform/Files.h"
#include "platform/FloatText.h"
#include "platform/Interrupt.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

namespace {

using Json = nlohmann::ordered_json;

std::string Unquote(std::string s) {
    // The length test keeps a single quote character from counting as both ends of a pair.
    if (s.size() >= 2 &&
        ((s.front() == '"' && s.back() == '"') || (s.front() == '\'' && s.back() == '\''))) {
        return s.substr(1, s.size() - 2);
    }
    return s;
}

bool Compare(const Json& actual, const std::string& op, const std::string& rawValue,
             std::string* reason) {
    const std::string value = Unquote(rawValue);
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    const std::string shown = actual.is_string() ? actual.get<std::string>() : actual.dump();
    if (op == "contains") {
        if (actual.is_string()) {
            if (actual.get<std::string>().find(value) != std::string::npos) return true;
            return fail("\"" + shown + "\" does not contain \"" + value + "\"");
        }
        if (actual.is_array()) {
            for (const auto& e : actual) {
                if (e.is_string() && e.get<std::string>() == value) return true;
                if (!e.is_string() && e.dump() == value) return true;
            }
            return fail("the list does not contain \"" + value + "\"");
        }
        return fail("contains needs a text or a list, not " + shown);
    }
    double want = 0;
    const bool numeric = ParseScriptNumber(value, want);
    if (actual.is_number() && numeric) {
        const double a = actual.get<double>();
        bool ok = false;
        if (op == "==")
            ok = std::fabs(a - want) <= 1e-6 * std::max(1.0, std::fabs(want));
        else if (op == "!=")
            ok = std::fabs(a - want) > 1e-6 * std::max(1.0, std::fabs(want));
        else if (op == "<")
            ok = a < want;
        else if (op == "<=")
            ok = a <= want;
        else if (op == ">")
            ok = a > want;
        else if (op == ">=")
            ok = a >= want;
        else
            return fail("unknown operator " + op);
        return ok ? true : fail("the value is " + shown);
    }
    if (op != "==" && op != "!=") {
        return fail(op + " needs a number, but the value is " + shown);
    }
    bool equal;
    if (actual.is_boolean()) {
        if (value != "true" && value != "false") return fail("the value is a boolean: " + shown);
        equal = actual.get<bool>() == (value == "true");
    } else if (actual.is_null()) {
        equal = value == "null";
    } else if (actual.is_string()) {
        equal = actual.get<std::string>() == value;
    } else {
        equal = actual.dump() == value;
    }
    if (op == "!=") equal = !equal;
    return equal ? true : fail("the value is " + shown);
}

}  // namespace

bool EvaluateCondition(Game& game, const std::string& key, const std::string& op,
                       const std::string& value, std::string* reason) {
    const Json dump = StateDump(game);
    const Json* actual = FindInDump(dump, key);
    // A missing key fails under every operator, != included, so a misspelt key cannot pass as a
    // difference.
    if (!actual) {
        if (reason) *reason = "no state key " + key;
        return false;
    }
    return Compare(*actual, op, value, reason);
}

// A rate out of range, NaN included, is replaced by 60 in the initialiser, so frame times stay
// usable if execution continues past the assertion.
ScenarioRunner::ScenarioRunner(Game& game, std::ostream& out, float fps)
    : game_(game), out_(out), fps_(fps >= kMinScriptFps && fps <= kMaxScriptFps ? fps : 60.0f) {
    TY_ASSERT(fps >= kMinScriptFps && fps <= kMaxScriptFps,
              "check the frame rate against kMinScriptFps and kMaxScriptFps first");
}

void ScenarioRunner::RunFrames(int n) {
    for (int i = 0; i < n && !ty::Interrupted(); ++i) game_.Frame(frameSeconds());
}

ty::Result<void, ScenarioError> ScenarioRunner::RunFile(const std::string& path) {
    auto text = ty::ReadTextFile(path);
    if (!text) return ty::Failure{ScenarioError{0, text.error()}};
    const std::string outer = std::exchange(scriptFile_, path);
    auto ran = RunText(text.value());
    scriptFile_ = outer;
    return ran;
}

ty::Result<void, ScenarioError> ScenarioRunner::RunText(std::string_view text) {
    int lineNumber = 0;
    for (std::string_view line : ScriptLines(text)) {
        auto r = RunLine(line, ++lineNumber);
        if (!r) return r;
    }
    return {};
}

ty::Result<void, ScenarioError> ScenarioRunner::RunLine(std::string_view line, int n) {
    auto command = ReadScriptLine(line);
    if (!command) return ty::Failure{ScenarioError{n, command.error()}};
    if (!command.value()) return {};
    // A signal stops the script at the line it comes in, whatever that line did.
    const auto interrupted = [n] { return ty::Failure{ScenarioError{n, "interrupted", true}}; };
    if (ty::Interrupted()) return interrupted();
    auto r = Run(*command.value());
    if (ty::Interrupted()) return interrupted();
    if (!r) return ty::Failure{ScenarioError{n, r.error()}};
    if (checkAfterEachStep) {
        std::string wrong = checkAfterEachStep();
        if (!wrong.empty()) return ty::Failure{ScenarioError{n, "after this step: " + wrong}};
    }
    return {};
}

namespace {

// A float as its shortest text: 0.1, not 0.100000.
std::string ShortNumber(float value) {
    char text[32];
    const auto written = ty::FloatToChars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

ty::ui::PressOutcome Act(ty::ui::Element& control, const ScriptCommand& c) {
    switch (c.verb) {
        case ScriptVerb::Press:
            return ty::ui::Press(control);
        case ScriptVerb::Down:
            return ty::ui::PointerDown(control);
        case ScriptVerb::Up:
            return ty::ui::PointerUp(control);
        case ScriptVerb::Toggle:
            return ty::ui::SetToggle(control, c.on);
        case ScriptVerb::Slide:
            return ty::ui::Slide(control, static_cast<float>(c.number));
        case ScriptVerb::Type:
            return ty::ui::Type(control, c.text);
        default:
            break;
    }
    TY_ASSERT(false, "only the commands on a control act on one");
    return ty::ui::PressOutcome::Done;
}

}  // namespace

// A script's pixel (from the top left, like an image) as the pointer's (from the bottom
// left, like a phone screen); a failure names the command when it lies off the screen.
ty::Result<Vec3> ScenarioRunner::ScreenPoint(double x, double y, std::string_view usage,
                                             const std::string& wx, const std::string& wy) const {
    const auto& screen = game_.world().screen();
    if (x < 0 || y < 0 || x > screen.width || y > screen.height) {
        return ty::Failure{std::string(usage) + ": (" + wx + ", " + wy + ") lies outside the " +
                           std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                           " screen"};
    }
    return Vec3{static_cast<float>(x), static_cast<float>(screen.height - y), 0};
}

// As ScreenPoint, and the point must be on the room: a finger there on the interface
// would press it instead.
ty::Result<Vec3> ScenarioRunner::RoomPoint(double x, double y, std::string_view usage,
                                           const std::string& wx, const std::string& wy) const {
    auto at = ScreenPoint(x, y, usage, wx, wy);
    if (!at) return at;
    ty::World& world = game_.world();
    const Vec3 ui =
        ty::ui::ScreenToInterface(world.screen(), static_cast<float>(x), static_cast<float>(y));
    if (ty::ui::Element* hit = ty::ui::HitTest(world, ui.x, ui.y)) {
        if (hit == ty::ui::TopModal(world) && !hit->ScreenRect().Contains(ui.x, ui.y)) {
            return ty::Failure{"the room is behind the open dialog or notification (" +
                               hit->object().name() + ")"};
        }
        return ty::Failure{"the " + std::string(usage.substr(0, usage.find(' '))) +
                           " lands on the interface (" + hit->object().name() + "); use press"};
    }
    return at;
}

// What the game decides: whether the control exists and takes input, where a tap lands,
// what the state holds.
ty::Result<void> ScenarioRunner::Run(const ScriptCommand& c) {
    const auto& w = c.words;
    ty::World& world = game_.world();
    switch (c.verb) {
        case ScriptVerb::Press:
        case ScriptVerb::Down:
        case ScriptVerb::Up:
        case ScriptVerb::Toggle:
        case ScriptVerb::Slide:
        case ScriptVerb::Type: {
            // An inactive control is still found, so that it is reported as hidden
            // rather than unknown.
            ty::ui::Element* e = ty::ui::FindControl(world, c.path, true);
            if (!e) return ty::Failure{"unknown control " + c.path};
            // A finger cannot take a slider past its ends; a script's number outside them
            // is out of range, as every other number is.
            if (auto* slider = dynamic_cast<ty::ui::Slider*>(e);
                slider && c.verb == ScriptVerb::Slide) {
                if (!(c.number >= slider->minValue && c.number <= slider->maxValue)) {
                    return ty::Failure{
                        c.path + ": " + w.back() + " lies outside the slider's range, " +
                        ShortNumber(slider->minValue) + " to " + ShortNumber(slider->maxValue)};
                }
            }
            const ty::ui::PressOutcome o = Act(*e, c);
            if (o == ty::ui::PressOutcome::Done) return {};
            std::string why = c.path + ": " + std::string(ty::ui::DescribeOutcome(o));
            if (o == ty::ui::PressOutcome::BehindModal) {
                if (ty::ui::Element* modal = ty::ui::TopModal(world)) {
                    auto* question = dynamic_cast<ty::ui::Notification*>(modal);
                    why += " (" +
                           (question ? "\"" + question->title + "\"" : modal->object().name()) +
                           ")";
                }
            }
            return ty::Failure{why};
        }
        case ScriptVerb::Tap: {
            auto at = RoomPoint(c.coordinates[0], c.coordinates[1], "tap X Y", w[1], w[2]);
            if (!at) return ty::Failure{at.error()};
            world.pointer().position = at.value();
            game_.content().screenTap.Raise();
            return {};
        }
        case ScriptVerb::Drag: {
            // The finger lands on the room, moves along the line a step a frame and lifts
            // at the end; a drag is no tap.
            auto from =
                RoomPoint(c.coordinates[0], c.coordinates[1], "drag X1 Y1 X2 Y2", w[1], w[2]);
            if (!from) return ty::Failure{from.error()};
            auto to =
                ScreenPoint(c.coordinates[2], c.coordinates[3], "drag X1 Y1 X2 Y2", w[3], w[4]);
            if (!to) return ty::Failure{to.error()};
            const int steps = std::max(1, static_cast<int>(std::lround(c.number * fps_)));
            ty::Pointer& pointer = world.pointer();
            pointer.down = true;
            pointer.position = from.value();
            RunFrames(1);
            for (int k = 1; k <= steps; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(steps);
                pointer.position = from.value() + (to.value() - from.value()) * t;
                RunFrames(1);
            }
            pointer.down = false;
            RunFrames(1);
            return {};
        }
        case ScriptVerb::Camera: {
            const auto& v = c.coordinates;
            game_.SetCamera(
                {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])},
                {static_cast<float>(v[3]), static_cast<float>(v[4]), static_cast<float>(v[5])});
            return {};
        }
        case ScriptVerb::Frames:
            RunFrames(c.frames);
            return {};
        case ScriptVerb::Wait:
            RunFrames(static_cast<int>(std::lround(c.number * fps_)));
            return {};
        case ScriptVerb::Expect: {
            std::string reason;
            if (EvaluateCondition(game_, c.key, c.op, c.value, &reason)) return {};
            return ty::Failure{"expect " + c.key + " " + c.op + " " + c.value +
                               " failed: " + reason};
        }
        case ScriptVerb::Until: {
            // Runs frames until the condition holds, for at most the timeout.
            std::string reason;
            const int maxFrames = static_cast<int>(std::ceil(c.number * fps_));
            for (int i = 0; i <= maxFrames && !ty::Interrupted(); ++i) {
                if (EvaluateCondition(game_, c.key, c.op, c.value, &reason)) return {};
                RunFrames(1);
            }
            return ty::Failure{"until " + c.key + " " + c.op + " " + c.value +
                               " timed out: " + reason};
        }
        case ScriptVerb::State:
            out_ << StateDump(game_).dump() << "\n";
            return {};
        case ScriptVerb::Screenshot: {
            if (!screenshot) return ty::Failure{"screenshots need the renderer"};
            if (!scriptFile_.empty()) {
                auto other = ty::CheckOutputIsNotInput(c.text, scriptFile_);
                if (!other) return ty::Failure{"screenshot failed: " + other.error()};
            }
            std::string error;
            if (!screenshot(c.text, &error)) return ty::Failure{"screenshot failed: " + error};
            return {};
        }
    }
    return {};
}

}  // namespace Orvane::Toppleyard
