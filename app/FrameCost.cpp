#include "app/FrameCost.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#else
#include <chrono>
#endif

namespace Orvane::Toppleyard::app {

double SteadyMilliseconds() {
#if defined(__EMSCRIPTEN__)
    // The page's performance.now(), without clock_gettime's conversions around it.
    return emscripten_get_now();
#else
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
#endif
}

}  // namespace Orvane::Toppleyard::app
