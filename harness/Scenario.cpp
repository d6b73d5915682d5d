#include "harness/Scenario.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <utility>

#include "harness/Game.h"
#include "harness/StateDump.h"
#include "platform/Assert.h"
#include "platform/Compat.h"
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
    auto r = ty::FromChars(b, e, out);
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
    : game_(game), out_(out), fps_(fps >= kMinScriptFps && fps <= kMaxScriptFps ? fps : 60.0f) {
    TY_ASSERT(fps >= kMinScriptFps && fps <= kMaxScriptFps,
              "check the frame rate against kMinScriptFps and kMaxScriptFps first");
}

void ScenarioRunner::RunFrames(int n) {
    for (int i = 0; i < n; ++i) game_.Frame(frameSeconds());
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
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++lineNumber;
        auto r = RunLine(text.substr(start, end - start), lineNumber);
        if (!r) return r;
        if (end == text.size()) break;
        start = end + 1;
    }
    return {};
}

// The commands and their handlers. A handler returns a failure without its
// line; RunLine adds it.
struct ScenarioRunner::Commands {
    using Outcome = ty::Result<void, ScenarioError>;

    // One command line as a handler sees it.
    struct Line {
        std::string_view text;           // without its comment
        std::vector<std::string> words;  // words[0] is the command
    };

    // A command on one control: its path, then what the command reads after
    // it. A line whose path or text does not fit fails with `usage`.
    struct ControlCommand {
        std::string_view name;
        int wordsAfter;  // words after the path; negative: free text after the first word
        std::string_view usage;
        bool (*fits)(const std::string& rest);
        ty::ui::PressOutcome (*act)(ty::ui::Element& control, const std::string& rest);
    };

    // A command of plain words: a line of fewer than `minWords` or more than
    // `maxWords` words (the command's own included) fails with `usage`.
    struct WordCommand {
        std::string_view name;
        std::size_t minWords, maxWords;
        std::string_view usage;
        Outcome (*run)(ScenarioRunner& runner, const Line& line);
    };

    static Outcome Fail(const std::string& message) {
        return ty::Failure{ScenarioError{0, message}};
    }
    // A limit as a message shows it: 3600, not 3600.000000.
    static std::string Whole(double limit) { return std::to_string(std::llround(limit)); }

    static bool NoText(const std::string& rest) { return rest.empty(); }
    static bool OnOrOff(const std::string& rest) { return rest == "on" || rest == "off"; }
    // A number a float holds (a slider clamps it to its own range).
    static bool Number(const std::string& rest) {
        double v;
        return ParseFloat(rest, v) && std::fabs(v) <= std::numeric_limits<float>::max();
    }
    static bool AnyText(const std::string& rest) { return !rest.empty(); }

    static Outcome RunControlCommand(ScenarioRunner& runner, const ControlCommand& command,
                                     const Line& line) {
        const PathArgs a = SplitControlPath(RestAfterWords(line.text, 1), command.wordsAfter);
        if (!a.ok || !command.fits(a.rest)) return Fail(std::string(command.usage));
        // An inactive control is still found, so that it is reported as hidden
        // rather than unknown.
        ty::ui::Element* e = ty::ui::FindControl(runner.game_.world(), a.path, true);
        if (!e) return Fail("unknown control " + a.path);
        const ty::ui::PressOutcome o = command.act(*e, a.rest);
        if (o == ty::ui::PressOutcome::Done) return {};
        std::string why = a.path + ": " + std::string(ty::ui::DescribeOutcome(o));
        if (o == ty::ui::PressOutcome::BehindModal) {
            if (ty::ui::Element* modal = ty::ui::TopModal(runner.game_.world())) {
                auto* question = dynamic_cast<ty::ui::Notification*>(modal);
                why += " (" + (question ? "\"" + question->title + "\"" : modal->object().name()) +
                       ")";
            }
        }
        return Fail(why);
    }

    static Outcome Tap(ScenarioRunner& runner, const Line& line) {
        const auto& w = line.words;
        double x, y;
        if (!ParseFloat(w[1], x) || !ParseFloat(w[2], y)) return Fail("tap X Y");
        // Script pixels count from the top left, like an image; the pointer
        // counts from the bottom left, like a phone screen.
        ty::World& world = runner.game_.world();
        auto& screen = world.screen();
        if (x < 0 || y < 0 || x > screen.width || y > screen.height) {
            return Fail("tap X Y: (" + w[1] + ", " + w[2] + ") lies outside the " +
                        std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                        " screen");
        }
        const float px = static_cast<float>(x), py = static_cast<float>(y);
        if (ty::ui::Element* hit = ty::ui::HitTest(world, px, py)) {
            if (hit == ty::ui::TopModal(world) && !hit->ScreenRect().Contains(px, py)) {
                return Fail("the room is behind the open dialog or notification (" +
                            hit->object().name() + ")");
            }
            return Fail("the tap lands on the interface (" + hit->object().name() + "); use press");
        }
        world.pointer().position = {static_cast<float>(x), static_cast<float>(screen.height - y),
                                    0};
        runner.game_.content().screenTap.Raise();
        return {};
    }

    static Outcome Camera(ScenarioRunner& runner, const Line& line) {
        double v[6];
        for (std::size_t i = 0; i < 6; ++i) {
            if (!ParseFloat(line.words[i + 1], v[i])) return Fail("camera needs six numbers");
            if (std::fabs(v[i]) > kMaxCameraCoordinate) {
                return Fail("camera: " + line.words[i + 1] + " lies farther than " +
                            Whole(kMaxCameraCoordinate) + " m from the origin");
            }
        }
        runner.game_.SetCamera(
            {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])},
            {static_cast<float>(v[3]), static_cast<float>(v[4]), static_cast<float>(v[5])});
        return {};
    }

    static Outcome Frames(ScenarioRunner& runner, const Line& line) {
        double v;
        if (!ParseFloat(line.words[1], v) || v < 0 || v != std::floor(v)) return Fail("frames N");
        if (v > kMaxScriptFrames) {
            return Fail("frames N: at most " + std::to_string(kMaxScriptFrames) + " frames");
        }
        runner.RunFrames(static_cast<int>(v));
        return {};
    }

    static Outcome Wait(ScenarioRunner& runner, const Line& line) {
        double v;
        if (!ParseFloat(line.words[1], v) || v < 0) return Fail("wait SECONDS");
        if (v > kMaxScriptSeconds) {
            return Fail("wait SECONDS: at most " + Whole(kMaxScriptSeconds) + " seconds");
        }
        runner.RunFrames(static_cast<int>(std::lround(v * runner.fps_)));
        return {};
    }

    // The value of an expect is the rest of its line, spaces and all.
    static Outcome Expect(ScenarioRunner& runner, const Line& line) {
        const auto& w = line.words;
        const std::string value = w.size() > 4 ? RestAfterWords(line.text, 3) : w[3];
        std::string reason;
        if (EvaluateCondition(runner.game_, w[1], w[2], value, &reason)) return {};
        return Fail("expect " + w[1] + " " + w[2] + " " + value + " failed: " + reason);
    }

    // Runs frames until the condition holds, for at most TIMEOUT seconds (60).
    static Outcome Until(ScenarioRunner& runner, const Line& line) {
        const auto& w = line.words;
        double timeout = 60;
        if (w.size() >= 5 && (w.size() > 5 || !ParseFloat(w[4], timeout)))
            return Fail("until KEY OP VALUE [TIMEOUT]");
        if (timeout < 0 || timeout > kMaxScriptSeconds) {
            return Fail("until KEY OP VALUE [TIMEOUT]: TIMEOUT must be from 0 to " +
                        Whole(kMaxScriptSeconds) + " seconds");
        }
        const std::string& value = w[3];
        std::string reason;
        const int maxFrames = static_cast<int>(std::ceil(timeout * runner.fps_));
        for (int i = 0; i <= maxFrames; ++i) {
            if (EvaluateCondition(runner.game_, w[1], w[2], value, &reason)) return {};
            runner.RunFrames(1);
        }
        return Fail("until " + w[1] + " " + w[2] + " " + value + " timed out: " + reason);
    }

    static Outcome State(ScenarioRunner& runner, const Line&) {
        runner.out_ << StateDump(runner.game_).dump() << "\n";
        return {};
    }

    static Outcome Screenshot(ScenarioRunner& runner, const Line& line) {
        if (!runner.screenshot) return Fail("screenshots need the renderer");
        if (!runner.scriptFile_.empty()) {
            auto other = ty::CheckOutputIsNotInput(line.words[1], runner.scriptFile_);
            if (!other) return Fail("screenshot failed: " + other.error());
        }
        std::string error;
        if (!runner.screenshot(line.words[1], &error)) return Fail("screenshot failed: " + error);
        return {};
    }

    static constexpr std::size_t kAnyWords = std::numeric_limits<std::size_t>::max();

    static constexpr ControlCommand kControlCommands[] = {
        {"press", 0, "press needs a control path", NoText,
         [](ty::ui::Element& e, const std::string&) { return ty::ui::Press(e); }},
        {"down", 0, "down needs a control path", NoText,
         [](ty::ui::Element& e, const std::string&) { return ty::ui::PointerDown(e); }},
        {"up", 0, "up needs a control path", NoText,
         [](ty::ui::Element& e, const std::string&) { return ty::ui::PointerUp(e); }},
        {"toggle", 1, "toggle PATH on|off", OnOrOff,
         [](ty::ui::Element& e, const std::string& rest) {
             return ty::ui::SetToggle(e, rest == "on");
         }},
        {"slide", 1, "slide PATH VALUE", Number,
         [](ty::ui::Element& e, const std::string& rest) {
             double v = 0;
             ParseFloat(rest, v);
             return ty::ui::Slide(e, static_cast<float>(v));
         }},
        {"type", -1, "type PATH TEXT", AnyText,
         [](ty::ui::Element& e, const std::string& rest) { return ty::ui::Type(e, rest); }},
    };

    static constexpr WordCommand kWordCommands[] = {
        {"tap", 3, 3, "tap X Y", Tap},
        {"camera", 7, 7, "camera PX PY PZ TX TY TZ", Camera},
        {"frames", 2, 2, "frames N", Frames},
        {"wait", 2, 2, "wait SECONDS", Wait},
        {"until", 4, kAnyWords, "until KEY OP VALUE", Until},
        {"expect", 4, kAnyWords, "expect KEY OP VALUE", Expect},
        {"state", 1, kAnyWords, "state", State},
        {"screenshot", 2, 2, "screenshot FILE", Screenshot},
    };

    static Outcome Run(ScenarioRunner& runner, const Line& line) {
        const std::string& name = line.words[0];
        for (const ControlCommand& c : kControlCommands) {
            if (c.name == name) return RunControlCommand(runner, c, line);
        }
        for (const WordCommand& c : kWordCommands) {
            if (c.name != name) continue;
            const std::size_t n = line.words.size();
            if (n < c.minWords || n > c.maxWords) return Fail(std::string(c.usage));
            return c.run(runner, line);
        }
        return Fail("unknown command " + name);
    }
};

ty::Result<void, ScenarioError> ScenarioRunner::RunLine(std::string_view rawLine, int n) {
    Commands::Line line{WithoutComment(rawLine), {}};
    line.words = Words(line.text);
    if (line.words.empty()) return {};
    auto r = Commands::Run(*this, line);
    if (!r) return ty::Failure{ScenarioError{n, r.error().message}};
    return r;
}

}  // namespace Orvane::Toppleyard
