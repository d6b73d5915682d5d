// libFuzzer target: any bytes as a scenario script, read line by line into commands as the
// runner reads them (harness/ScenarioScript.h), without a game. Reading must never crash or
// trip a sanitizer; the lines put together again are the script; a line that fails says
// why; and a command that is read holds only what its command may run with: numbers finite
// and within their ranges (so that no conversion of the runner overflows), a path, a text
// and a condition where the command needs one.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "harness/ScenarioScript.h"

namespace {

using namespace Orvane::Toppleyard;

void Require(bool condition) {
    if (!condition) std::abort();
}

bool Within(double v, double low, double high) {
    return std::isfinite(v) && v >= low && v <= high;
}

void Check(const ScriptCommand& c) {
    Require(!c.words.empty());
    switch (c.verb) {
        case ScriptVerb::Press:
        case ScriptVerb::Down:
        case ScriptVerb::Up:
        case ScriptVerb::Toggle:
            Require(!c.path.empty());
            break;
        case ScriptVerb::Slide: {
            const double limit = std::numeric_limits<float>::max();
            Require(!c.path.empty() && Within(c.number, -limit, limit));
            break;
        }
        case ScriptVerb::Type:
            Require(!c.path.empty() && !c.text.empty());
            break;
        case ScriptVerb::Tap:
            Require(c.words.size() == 3);
            Require(std::isfinite(c.coordinates[0]) && std::isfinite(c.coordinates[1]));
            break;
        case ScriptVerb::Drag:
            Require(c.words.size() == 5 || c.words.size() == 6);
            for (std::size_t i = 0; i < 4; ++i) Require(std::isfinite(c.coordinates[i]));
            Require(Within(c.number, 0, kMaxScriptSeconds));
            break;
        case ScriptVerb::Camera:
            Require(c.words.size() == 7);
            for (double v : c.coordinates)
                Require(Within(v, -kMaxCameraCoordinate, kMaxCameraCoordinate));
            break;
        case ScriptVerb::Frames:
            Require(c.frames >= 0 && c.frames <= kMaxScriptFrames);
            break;
        case ScriptVerb::Wait:
        case ScriptVerb::Until:
            // The runner turns the seconds into frames at up to kMaxScriptFps.
            Require(Within(c.number, 0, kMaxScriptSeconds));
            Require(c.number * kMaxScriptFps < std::numeric_limits<int>::max());
            if (c.verb == ScriptVerb::Until)
                Require(!c.key.empty() && !c.op.empty() && !c.value.empty());
            break;
        case ScriptVerb::Expect:
            Require(!c.key.empty() && !c.op.empty() && !c.value.empty());
            break;
        case ScriptVerb::State:
            break;
        case ScriptVerb::Screenshot:
            Require(!c.text.empty());
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string joined;
    bool first = true;
    for (std::string_view line : ScriptLines(text)) {
        if (!first) joined += '\n';
        first = false;
        joined += line;
        auto command = ReadScriptLine(line);
        if (!command) {
            Require(!command.error().empty());
        } else if (command.value()) {
            Check(*command.value());
        }
    }
    Require(joined == text);
    return 0;
}
