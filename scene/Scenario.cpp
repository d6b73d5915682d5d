/*
 * Runs text scripts that drive the game as a player would and check its state. RunFile loads a
 * script for RunText, which hands it line by line to RunLine and stops at the first line that
 * fails. RunLine splits a line into words, picks the command by the first one and acts on the
 * shared game. Of the commands, only frames, wait and until call RunFrames, so an effect that
 * needs a frame to show needs one of them before an expect. Both expect and until go through
 * EvaluateCondition, which takes a new state dump each time and lets Compare judge the value.
 */
#include "scene/Scenario.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/Files.h"
#include "platform/ui/Ui.h"
#include "scene/Game.h"
#include "scene/StateDump.h"

namespace Orvane::Toppleyard {

namespace {

using Json = nlohmann::ordered_json;

// Splits on any run of white space, so indentation and a carriage return at the line's end vanish.
// Quotes do not group words: "My Track" in quotes gives two, and texts with spaces are fetched
// again with RestAfterWords.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        words.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// Succeeds only when the whole word is a finite number: "1.5" passes, while "1.5s", "inf" and an
// empty word fail. Compare relies on this to tell numeric values from texts.
bool ParseFloat(const std::string& s, double& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// Strips one matching pair of quotes. The size check keeps a lone quote character as it is, and ""
// becomes the empty text, which is how a script writes an empty value.
std::string Unquote(std::string s) {
    if (s.size() >= 2 &&
        ((s.front() == '"' && s.back() == '"') || (s.front() == '\'' && s.back() == '\''))) {
        return s.substr(1, s.size() - 2);
    }
    return s;
}

// The rest of a line after `n` words, as typed (for texts with spaces).
std::string RestAfterWords(std::string_view line, int n) {
    // Walks the original line instead of joining words, so inner spacing survives: two words
    // skipped in "type a/b My  Track" leave "My  Track" with both spaces.
    std::size_t i = 0;
    for (int w = 0; w < n; ++w) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    }
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    std::string rest(line.substr(i));
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
    return rest;
}

bool Compare(const Json& actual, const std::string& op, const std::string& rawValue,
             std::string* reason) {
    // Quotes are dropped before the type of the value is known, so a quoted "12" still compares as
    // a number with a numeric state value.
    const std::string value = Unquote(rawValue);
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    // Texts are shown bare in failure messages; dump() would add quotes and escapes.
    const std::string shown = actual.is_string() ? actual.get<std::string>() : actual.dump();
    if (op == "contains") {
        if (actual.is_string()) {
            if (actual.get<std::string>().find(value) != std::string::npos) return true;
            return fail("\"" + shown + "\" does not contain \"" + value + "\"");
        }
        if (actual.is_array()) {
            // A list matches on a whole element, not on part of one. Elements that are not texts
            // compare by their JSON form, so 3 matches 3 but 2.0 does not match 2.
            for (const auto& e : actual) {
                if (e.is_string() && e.get<std::string>() == value) return true;
                if (!e.is_string() && e.dump() == value) return true;
            }
            return fail("the list does not contain \"" + value + "\"");
        }
        return fail("contains needs a text or a list, not " + shown);
    }
    double want = 0;
    const bool numeric = ParseFloat(value, want);
    // Equality allows a relative error of a millionth, never less than 1e-6: for 1000 the
    // tolerance is 0.001, for 0.5 it is 0.000001. The ordering operators are exact, so <= can fail
    // on a value that == accepts.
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
    // Past this point at least one side is not a number, and only equality has a meaning.
    if (op != "==" && op != "!=") {
        return fail(op + " needs a number, but the value is " + shown);
    }
    bool equal;
    if (actual.is_boolean()) {
        // Checked before the operator is applied, so != with a word such as "yes" fails too,
        // instead of passing because the texts differ.
        if (value != "true" && value != "false") return fail("the value is a boolean: " + shown);
        equal = actual.get<bool>() == (value == "true");
    } else if (actual.is_null()) {
        equal = value == "null";
    } else if (actual.is_string()) {
        equal = actual.get<std::string>() == value;
    } else {
        equal = actual.dump() == value;
    }
    // The branches above all compute equality; != turns it round once here.
    if (op == "!=") equal = !equal;
    return equal ? true : fail("the value is " + shown);
}

}  // namespace

// A missing key makes the condition false under every operator, != included. The dump is kept in a
// local variable because Compare still reads through the pointer found in it.
bool EvaluateCondition(Game& game, const std::string& key, const std::string& op,
                       const std::string& value, std::string* reason) {
    const Json dump = StateDump(game);
    const Json* actual = FindInDump(dump, key);
    if (!actual) {
        if (reason) *reason = "no state key " + key;
        return false;
    }
    return Compare(*actual, op, value, reason);
}

// A rate of zero or below falls back to 60 frames a second, so the conversions from seconds to
// frames always have a positive rate.
ScenarioRunner::ScenarioRunner(Game& game, std::ostream& out, float fps)
    : game_(game), out_(out), fps_(fps > 0 ? fps : 60.0f) {}

void ScenarioRunner::RunFrames(int n) {
    for (int i = 0; i < n; ++i) game_.Frame(frameSeconds());
}

ScenarioResult ScenarioRunner::RunFile(const std::string& path) {
    auto text = ty::ReadTextFile(path);
    if (!text.ok) return {false, 0, text.error};
    return RunText(text.text);
}

ScenarioResult ScenarioRunner::RunText(std::string_view text) {
    int lineNumber = 0;
    std::size_t start = 0;
    // The bound includes text.size(), so an empty script or one ending in a line break still
    // yields a last, empty line, which RunLine accepts. Blank lines are counted too, which keeps
    // reported numbers equal to those in the file.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++lineNumber;
        ScenarioResult r = RunLine(text.substr(start, end - start), lineNumber);
        if (!r.ok) return r;
        if (end == text.size()) break;
        start = end + 1;
    }
    return {};
}

ScenarioResult ScenarioRunner::RunLine(std::string_view rawLine, int n) {
    std::string_view line = rawLine;
    // Everything from the first # on is a comment, even inside quotes, and the commands below see
    // only the shortened line.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto w = Words(line);
    if (w.empty()) return {};
    auto fail = [&](const std::string& message) { return ScenarioResult{false, n, message}; };
    const std::string& cmd = w[0];
    // Returns null both for too few words and for an unknown path. Callers check the word count
    // first, so to them null means that the path was not found.
    auto control = [&](std::size_t argc) -> ty::ui::Element* {
        if (w.size() < argc) return nullptr;
        return ty::ui::FindControl(game_.world(), w[1]);
    };
    auto outcome = [&](ty::ui::PressOutcome o) -> ScenarioResult {
        if (o == ty::ui::PressOutcome::Done) return {};
        return fail(w[1] + ": " + std::string(ty::ui::DescribeOutcome(o)));
    };

    if (cmd == "press" || cmd == "down" || cmd == "up") {
        if (w.size() != 2) return fail(cmd + " needs a control path");
        ty::ui::Element* e = control(2);
        if (!e) return fail("unknown control " + w[1]);
        if (cmd == "press") return outcome(ty::ui::Press(*e));
        if (cmd == "down") return outcome(ty::ui::PointerDown(*e));
        return outcome(ty::ui::PointerUp(*e));
    }
    if (cmd == "toggle") {
        if (w.size() != 3 || (w[2] != "on" && w[2] != "off")) return fail("toggle PATH on|off");
        ty::ui::Element* e = control(3);
        if (!e) return fail("unknown control " + w[1]);
        return outcome(ty::ui::SetToggle(*e, w[2] == "on"));
    }
    if (cmd == "slide") {
        double v;
        if (w.size() != 3 || !ParseFloat(w[2], v)) return fail("slide PATH VALUE");
        ty::ui::Element* e = control(3);
        if (!e) return fail("unknown control " + w[1]);
        return outcome(ty::ui::Slide(*e, static_cast<float>(v)));
    }
    if (cmd == "type") {
        if (w.size() < 3) return fail("type PATH TEXT");
        ty::ui::Element* e = control(3);
        if (!e) return fail("unknown control " + w[1]);
        // The text is entered as written, so quotes around it are typed as well, unlike in expect,
        // where Compare removes them.
        return outcome(ty::ui::Type(*e, RestAfterWords(line, 2)));
    }
    if (cmd == "tap") {
        double x, y;
        if (w.size() != 3 || !ParseFloat(w[1], x) || !ParseFloat(w[2], y)) return fail("tap X Y");
        // Script pixels count from the top left, like an image; the pointer
        // counts from the bottom left, like a phone screen.
        auto& screen = game_.world().screen();
        // The hit test takes the script's own top-left coordinates, while the pointer below gets y
        // flipped: on a screen 1920 high, y 500 becomes 1420. A tap that hits a control fails, so
        // a script cannot mistake it for a tap on the room.
        if (ty::ui::Element* hit =
                ty::ui::HitTest(game_.world(), static_cast<float>(x), static_cast<float>(y))) {
            return fail("the tap lands on the interface (" + hit->object().name() + "); use press");
        }
        game_.world().pointer().position = {static_cast<float>(x),
                                            static_cast<float>(screen.height - y), 0};
        game_.content().screenTap.Raise();
        return {};
    }
    if (cmd == "camera") {
        double v[6];
        if (w.size() != 7) return fail("camera PX PY PZ TX TY TZ");
        for (int i = 0; i < 6; ++i) {
            if (!ParseFloat(w[static_cast<std::size_t>(i + 1)], v[i]))
                return fail("camera needs six numbers");
        }
        game_.SetCamera(
            {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])},
            {static_cast<float>(v[3]), static_cast<float>(v[4]), static_cast<float>(v[5])});
        return {};
    }
    if (cmd == "frames") {
        double v;
        if (w.size() != 2 || !ParseFloat(w[1], v) || v < 0 || v != std::floor(v))
            return fail("frames N");
        RunFrames(static_cast<int>(v));
        return {};
    }
    if (cmd == "wait") {
        double v;
        if (w.size() != 2 || !ParseFloat(w[1], v) || v < 0) return fail("wait SECONDS");
        // Rounds to the nearest frame: at 60 frames a second 0.01 s is 0.6 and runs one frame,
        // while 0.005 s is 0.3 and runs none.
        RunFrames(static_cast<int>(std::lround(v * fps_)));
        return {};
    }
    if (cmd == "expect" || cmd == "until") {
        if (w.size() < 4) return fail(cmd + " KEY OP VALUE");
        std::string value = w[3];
        double timeout = 60;
        // In until, a fifth word is the timeout in seconds, so its value is a single word. In
        // expect, everything after the operator belongs to the value, spaces included.
        if (cmd == "until" && w.size() >= 5) {
            if (w.size() > 5 || !ParseFloat(w[4], timeout))
                return fail("until KEY OP VALUE [TIMEOUT]");
        } else if (w.size() > 4) {
            value = RestAfterWords(line, 3);
        }
        std::string reason;
        if (cmd == "expect") {
            if (EvaluateCondition(game_, w[1], w[2], value, &reason)) return {};
            return fail("expect " + w[1] + " " + w[2] + " " + value + " failed: " + reason);
        }
        const int maxFrames = static_cast<int>(std::ceil(timeout * fps_));
        // The condition is tested before each frame, so one that already holds costs no time. The
        // default 60 seconds at 60 frames a second allow 3600 frames, and the reason reported is
        // that of the last test.
        for (int i = 0; i <= maxFrames; ++i) {
            if (EvaluateCondition(game_, w[1], w[2], value, &reason)) return {};
            RunFrames(1);
        }
        return fail("until " + w[1] + " " + w[2] + " " + value + " timed out: " + reason);
    }
    if (cmd == "state") {
        out_ << StateDump(game_).dump() << "\n";
        return {};
    }
    if (cmd == "screenshot") {
        if (w.size() != 2) return fail("screenshot FILE");
        // The callback is empty unless the owner of the runner sets it, so a run without a
        // renderer fails here with a clear message.
        if (!screenshot) return fail("screenshots need the renderer");
        std::string error;
        if (!screenshot(w[1], &error)) return fail("screenshot failed: " + error);
        return {};
    }
    return fail("unknown command " + cmd);
}

}  // namespace Orvane::Toppleyard
