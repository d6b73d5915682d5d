#include "app/FrameCost.h"

#include <chrono>

namespace Orvane::Toppleyard::app {

double SteadyMilliseconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

}  // namespace Orvane::Toppleyard::app
