/*
 * Picks palette colours at random, in turn or by index; each way of picking gives an opaque
 * mid-grey while the palette is empty.
 */
#include "colour/ColorPal.h"

#include "platform/World.h"

namespace Orvane::Toppleyard {

Rgba ColorPal::GetRandom() {
    if (colors.empty()) return {0.5f, 0.5f, 0.5f, 1};
    return colors[static_cast<std::size_t>(world().RandomRange(static_cast<int>(colors.size())))];
}

Rgba ColorPal::GetRainbow() {
    if (colors.empty()) return {0.5f, 0.5f, 0.5f, 1};
    const int n = static_cast<int>(colors.size());
    // The stored index may equal n: with six colours, handing out index 5 stores 6, and 6 % 6
    // starts again at 0. The remainder also keeps the index in range if the palette has shrunk.
    const int idx = rainbowIndex % n;
    rainbowIndex = idx + 1;
    return colors[static_cast<std::size_t>(idx)];
}

Rgba ColorPal::GetColor(int i) const {
    if (colors.empty()) return {0.5f, 0.5f, 0.5f, 1};
    const int n = static_cast<int>(colors.size());
    if (i < 0) i = 0;  // only a hand-edited track holds a negative index
    return colors[static_cast<std::size_t>(i < n ? i : n - 1)];
}

}  // namespace Orvane::Toppleyard
