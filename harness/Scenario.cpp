#include "harness/Scenario.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "harness/Game.h"
#include "harness/StateDump.h"
#include "platform/Files.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

namespace {

using Json = nlohmann::ordered_json;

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

bool ParseFloat(const std::string& s, double& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

std::string Unquote(std::string s) {
    if (s.size() >= 2 &&
        ((s.front() == '"' && s.back() == '"') || (s.front() == '\'' && s.back() == '\''))) {
        return s.substr(1, s.size() - 2);
    }
    return s;
}

// The rest of a line after `n` words, as typed (for texts with spaces).
std::string RestAfterWords(std::string_view line, int n) {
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

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The line without its comment: `#` starts one, except inside quotes that
// open a word (a quoted control path may hold a `#`).
std::string_view WithoutComment(std::string_view line) {
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '#') {
            return line.substr(0, i);
        } else if (IsQuote(c) &&
                   (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            quote = c;
        }
    }
    return line;
}

// A control path and the text after it, from the arguments of a control
// command. A path in quotes may hold spaces (`"openDialog/item/Track 01"`).
// An unquoted path runs up to the last `wordsAfter` words, spaces and all;
// with `wordsAfter` negative it is the first word and free text follows.
// `ok` is false for a missing path or an unclosed quote.
struct PathArgs {
    bool ok = false;
    std::string path;
    std::string rest;
};

PathArgs SplitControlPath(std::string_view args, int wordsAfter) {
    args = Trim(args);
    PathArgs a;
    if (args.empty()) return a;
    std::size_t restFrom;  // where the text after the path starts
    if (IsQuote(args.front())) {
        const std::size_t close = args.find(args.front(), 1);
        if (close == std::string_view::npos) return a;
        a.path = std::string(args.substr(1, close - 1));
        restFrom = close + 1;
    } else if (wordsAfter < 0) {
        restFrom = 0;
        while (restFrom < args.size() && !std::isspace(static_cast<unsigned char>(args[restFrom])))
            ++restFrom;
        a.path = std::string(args.substr(0, restFrom));
    } else {
        restFrom = args.size();
        for (int n = 0; n < wordsAfter; ++n) {
            while (restFrom > 0 && std::isspace(static_cast<unsigned char>(args[restFrom - 1])))
                --restFrom;
            while (restFrom > 0 && !std::isspace(static_cast<unsigned char>(args[restFrom - 1])))
                --restFrom;
        }
        a.path = std::string(Trim(args.substr(0, restFrom)));
    }
    a.rest = std::string(Trim(args.substr(restFrom)));
    a.ok = !a.path.empty();
    return a;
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
    const bool numeric = ParseFloat(value, want);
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
    if (!actual) {
        if (reason) *reason = "no state key " + key;
        return false;
    }
    return Compare(*actual, op, value, reason);
}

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
    const std::string_view line = WithoutComment(rawLine);
    const auto w = Words(line);
    if (w.empty()) return {};
    auto fail = [&](const std::string& message) { return ScenarioResult{false, n, message}; };
    const std::string& cmd = w[0];
    // An inactive control is still found, so that it is reported as hidden
    // rather than unknown.
    auto control = [&](const PathArgs& a) {
        return ty::ui::FindControl(game_.world(), a.path, true);
    };
    auto outcome = [&](const PathArgs& a, ty::ui::PressOutcome o) -> ScenarioResult {
        if (o == ty::ui::PressOutcome::Done) return {};
        std::string why = a.path + ": " + std::string(ty::ui::DescribeOutcome(o));
        if (o == ty::ui::PressOutcome::BehindModal) {
            if (ty::ui::Element* modal = ty::ui::TopModal(game_.world())) {
                auto* question = dynamic_cast<ty::ui::Notification*>(modal);
                why += " (" + (question ? "\"" + question->title + "\"" : modal->object().name()) +
                       ")";
            }
        }
        return fail(why);
    };
    const std::string args = RestAfterWords(line, 1);

    if (cmd == "press" || cmd == "down" || cmd == "up") {
        const PathArgs a = SplitControlPath(args, 0);
        if (!a.ok || !a.rest.empty()) return fail(cmd + " needs a control path");
        ty::ui::Element* e = control(a);
        if (!e) return fail("unknown control " + a.path);
        if (cmd == "press") return outcome(a, ty::ui::Press(*e));
        if (cmd == "down") return outcome(a, ty::ui::PointerDown(*e));
        return outcome(a, ty::ui::PointerUp(*e));
    }
    if (cmd == "toggle") {
        const PathArgs a = SplitControlPath(args, 1);
        if (!a.ok || (a.rest != "on" && a.rest != "off")) return fail("toggle PATH on|off");
        ty::ui::Element* e = control(a);
        if (!e) return fail("unknown control " + a.path);
        return outcome(a, ty::ui::SetToggle(*e, a.rest == "on"));
    }
    if (cmd == "slide") {
        const PathArgs a = SplitControlPath(args, 1);
        double v;
        if (!a.ok || !ParseFloat(a.rest, v)) return fail("slide PATH VALUE");
        ty::ui::Element* e = control(a);
        if (!e) return fail("unknown control " + a.path);
        return outcome(a, ty::ui::Slide(*e, static_cast<float>(v)));
    }
    if (cmd == "type") {
        const PathArgs a = SplitControlPath(args, -1);
        if (!a.ok || a.rest.empty()) return fail("type PATH TEXT");
        ty::ui::Element* e = control(a);
        if (!e) return fail("unknown control " + a.path);
        return outcome(a, ty::ui::Type(*e, a.rest));
    }
    if (cmd == "tap") {
        double x, y;
        if (w.size() != 3 || !ParseFloat(w[1], x) || !ParseFloat(w[2], y)) return fail("tap X Y");
        // Script pixels count from the top left, like an image; the pointer
        // counts from the bottom left, like a phone screen.
        auto& screen = game_.world().screen();
        const float px = static_cast<float>(x), py = static_cast<float>(y);
        if (ty::ui::Element* hit = ty::ui::HitTest(game_.world(), px, py)) {
            if (hit == ty::ui::TopModal(game_.world()) && !hit->ScreenRect().Contains(px, py)) {
                return fail("the room is behind the open dialog or notification (" +
                            hit->object().name() + ")");
            }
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
        RunFrames(static_cast<int>(std::lround(v * fps_)));
        return {};
    }
    if (cmd == "expect" || cmd == "until") {
        if (w.size() < 4) return fail(cmd + " KEY OP VALUE");
        std::string value = w[3];
        double timeout = 60;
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
        if (!screenshot) return fail("screenshots need the renderer");
        std::string error;
        if (!screenshot(w[1], &error)) return fail("screenshot failed: " + error);
        return {};
    }
    return fail("unknown command " + cmd);
}

}  // namespace Orvane::Toppleyard
