#include "app/FrameClock.h"

#include <algorithm>

namespace Orvane::Toppleyard::app {

float FrameClock::Next(double now) {
    if (paused_) return 0;
    const bool first = last_ < 0;
    const double since = now - last_;
    last_ = now;
    if (fixed_ || first) return kFixedFrameSeconds;
    return std::clamp(static_cast<float>(since), kMinFrameSeconds, kMaxFrameSeconds);
}

void FrameClock::Resume() {
    if (!paused_) return;
    paused_ = false;
    last_ = -1;
}

}  // namespace Orvane::Toppleyard::app
