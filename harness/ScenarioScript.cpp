#include "harness/ScenarioScript.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "platform/Compat.h"

namespace Orvane::Toppleyard {

namespace {

using Read = ty::Result<std::optional<ScriptCommand>>;

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        if (i >= line.size()) break;
        std::size_t j = i;
        while (j < line.size() && !IsSpace(line[j])) ++j;
        words.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// The rest of a line after `n` words, as typed (for texts with spaces).
std::string RestAfterWords(std::string_view line, int n) {
    std::size_t i = 0;
    for (int w = 0; w < n; ++w) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
    }
    while (i < line.size() && IsSpace(line[i])) ++i;
    std::string rest(line.substr(i));
    while (!rest.empty() && IsSpace(rest.back())) rest.pop_back();
    return rest;
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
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
        } else if (IsQuote(c) && (i == 0 || IsSpace(line[i - 1]))) {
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
        while (restFrom < args.size() && !IsSpace(args[restFrom])) ++restFrom;
        a.path = std::string(args.substr(0, restFrom));
    } else {
        restFrom = args.size();
        for (int n = 0; n < wordsAfter; ++n) {
            while (restFrom > 0 && IsSpace(args[restFrom - 1])) --restFrom;
            while (restFrom > 0 && !IsSpace(args[restFrom - 1])) --restFrom;
        }
        a.path = std::string(Trim(args.substr(0, restFrom)));
    }
    a.rest = std::string(Trim(args.substr(restFrom)));
    a.ok = !a.path.empty();
    return a;
}

Read Fail(std::string message) {
    return ty::Failure{std::move(message)};
}

// A limit as a message shows it: 3600, not 3600.000000.
std::string Whole(double limit) {
    return std::to_string(std::llround(limit));
}

// ---- Commands on a control: the path, then what the command reads after it ----

struct ControlForm {
    std::string_view name;
    ScriptVerb verb;
    int wordsAfter;  // words after the path; negative: free text after the first word
    std::string_view usage;
    // Whether the text after the path fits, taken into the command when it does.
    bool (*take)(const std::string& rest, ScriptCommand& command);
};

bool NoText(const std::string& rest, ScriptCommand&) {
    return rest.empty();
}
bool OnOrOff(const std::string& rest, ScriptCommand& c) {
    c.on = rest == "on";
    return rest == "on" || rest == "off";
}
// A number a float holds (a slider clamps it to its own range).
bool Number(const std::string& rest, ScriptCommand& c) {
    return ParseScriptNumber(rest, c.number) &&
           std::fabs(c.number) <= std::numeric_limits<float>::max();
}
bool AnyText(const std::string& rest, ScriptCommand& c) {
    c.text = rest;
    return !rest.empty();
}

constexpr ControlForm kControlForms[] = {
    {"press", ScriptVerb::Press, 0, "press needs a control path", NoText},
    {"down", ScriptVerb::Down, 0, "down needs a control path", NoText},
    {"up", ScriptVerb::Up, 0, "up needs a control path", NoText},
    {"toggle", ScriptVerb::Toggle, 1, "toggle PATH on|off", OnOrOff},
    {"slide", ScriptVerb::Slide, 1, "slide PATH VALUE", Number},
    {"type", ScriptVerb::Type, -1, "type PATH TEXT", AnyText},
};

// ---- Commands of plain words ----

struct WordForm {
    std::string_view name;
    ScriptVerb verb;
    // A line of fewer or more words than these (the command's own included) fails with
    // `usage`.
    std::size_t minWords, maxWords;
    std::string_view usage;
    // Reads the words into the command; a failure is the message.
    Read (*read)(std::string_view line, ScriptCommand& command);
};

Read Done(ScriptCommand& c) {
    return std::optional<ScriptCommand>(std::move(c));
}

Read TapWords(std::string_view, ScriptCommand& c) {
    if (!ParseScriptNumber(c.words[1], c.coordinates[0]) ||
        !ParseScriptNumber(c.words[2], c.coordinates[1]))
        return Fail("tap X Y");
    return Done(c);
}

// The finger's stroke takes 0.3 seconds unless given.
Read DragWords(std::string_view, ScriptCommand& c) {
    constexpr std::string_view kUsage = "drag X1 Y1 X2 Y2 [SECONDS]";
    for (std::size_t i = 0; i < 4; ++i) {
        if (!ParseScriptNumber(c.words[i + 1], c.coordinates[i])) return Fail(std::string(kUsage));
    }
    c.number = 0.3;
    if (c.words.size() == 6 && !ParseScriptNumber(c.words[5], c.number))
        return Fail(std::string(kUsage));
    if (c.number < 0 || c.number > kMaxScriptSeconds) {
        return Fail(std::string(kUsage) + ": SECONDS must be from 0 to " +
                    Whole(kMaxScriptSeconds) + " seconds");
    }
    return Done(c);
}

Read CameraWords(std::string_view, ScriptCommand& c) {
    for (std::size_t i = 0; i < 6; ++i) {
        if (!ParseScriptNumber(c.words[i + 1], c.coordinates[i]))
            return Fail("camera needs six numbers");
        if (std::fabs(c.coordinates[i]) > kMaxCameraCoordinate) {
            return Fail("camera: " + c.words[i + 1] + " lies farther than " +
                        Whole(kMaxCameraCoordinate) + " m from the origin");
        }
    }
    return Done(c);
}

Read FramesWords(std::string_view, ScriptCommand& c) {
    double v;
    if (!ParseScriptNumber(c.words[1], v) || v < 0 || v != std::floor(v)) return Fail("frames N");
    if (v > kMaxScriptFrames) {
        return Fail("frames N: at most " + std::to_string(kMaxScriptFrames) + " frames");
    }
    c.frames = static_cast<int>(v);
    return Done(c);
}

Read WaitWords(std::string_view, ScriptCommand& c) {
    if (!ParseScriptNumber(c.words[1], c.number) || c.number < 0) return Fail("wait SECONDS");
    if (c.number > kMaxScriptSeconds) {
        return Fail("wait SECONDS: at most " + Whole(kMaxScriptSeconds) + " seconds");
    }
    return Done(c);
}

// The value of an expect is the rest of its line, spaces and all.
Read ExpectWords(std::string_view line, ScriptCommand& c) {
    c.key = c.words[1];
    c.op = c.words[2];
    c.value = c.words.size() > 4 ? RestAfterWords(line, 3) : c.words[3];
    return Done(c);
}

// The timeout is 60 seconds unless given.
Read UntilWords(std::string_view, ScriptCommand& c) {
    const auto& w = c.words;
    c.number = 60;
    if (w.size() >= 5 && (w.size() > 5 || !ParseScriptNumber(w[4], c.number)))
        return Fail("until KEY OP VALUE [TIMEOUT]");
    if (c.number < 0 || c.number > kMaxScriptSeconds) {
        return Fail("until KEY OP VALUE [TIMEOUT]: TIMEOUT must be from 0 to " +
                    Whole(kMaxScriptSeconds) + " seconds");
    }
    c.key = w[1];
    c.op = w[2];
    c.value = w[3];
    return Done(c);
}

Read NoMoreWords(std::string_view, ScriptCommand& c) {
    return Done(c);
}

Read ScreenshotWords(std::string_view, ScriptCommand& c) {
    c.text = c.words[1];
    return Done(c);
}

constexpr std::size_t kAnyWords = std::numeric_limits<std::size_t>::max();

constexpr WordForm kWordForms[] = {
    {"tap", ScriptVerb::Tap, 3, 3, "tap X Y", TapWords},
    {"drag", ScriptVerb::Drag, 5, 6, "drag X1 Y1 X2 Y2 [SECONDS]", DragWords},
    {"camera", ScriptVerb::Camera, 7, 7, "camera PX PY PZ TX TY TZ", CameraWords},
    {"frames", ScriptVerb::Frames, 2, 2, "frames N", FramesWords},
    {"wait", ScriptVerb::Wait, 2, 2, "wait SECONDS", WaitWords},
    {"until", ScriptVerb::Until, 4, kAnyWords, "until KEY OP VALUE", UntilWords},
    {"expect", ScriptVerb::Expect, 4, kAnyWords, "expect KEY OP VALUE", ExpectWords},
    {"state", ScriptVerb::State, 1, kAnyWords, "state", NoMoreWords},
    {"screenshot", ScriptVerb::Screenshot, 2, 2, "screenshot FILE", ScreenshotWords},
};

}  // namespace

bool ParseScriptNumber(std::string_view text, double& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    auto r = ty::FromChars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

std::vector<std::string_view> ScriptLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

ty::Result<std::optional<ScriptCommand>> ReadScriptLine(std::string_view rawLine) {
    const std::string_view line = WithoutComment(rawLine);
    ScriptCommand command;
    command.words = Words(line);
    if (command.words.empty()) return std::optional<ScriptCommand>();
    const std::string& name = command.words[0];
    for (const ControlForm& form : kControlForms) {
        if (form.name != name) continue;
        PathArgs a = SplitControlPath(RestAfterWords(line, 1), form.wordsAfter);
        if (!a.ok || !form.take(a.rest, command)) return Fail(std::string(form.usage));
        command.verb = form.verb;
        command.path = std::move(a.path);
        return Done(command);
    }
    for (const WordForm& form : kWordForms) {
        if (form.name != name) continue;
        const std::size_t n = command.words.size();
        if (n < form.minWords || n > form.maxWords) return Fail(std::string(form.usage));
        command.verb = form.verb;
        return form.read(line, command);
    }
    return Fail("unknown command " + name);
}

}  // namespace Orvane::Toppleyard
