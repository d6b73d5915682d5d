#include "platform/text/GlyphSource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace ty::text {

namespace {

struct Range {
    char32_t first, last;
};

// Default_Ignorable_Code_Point, as far as a name can hold it, with the controls.
constexpr std::array kInvisible = {
    Range{0x0000, 0x001F},   Range{0x007F, 0x009F},   Range{0x00AD, 0x00AD},
    Range{0x034F, 0x034F},   Range{0x061C, 0x061C},   Range{0x180B, 0x180F},
    Range{0x200B, 0x200F},   Range{0x202A, 0x202E},   Range{0x2060, 0x206F},
    Range{0xFE00, 0xFE0F},   Range{0xFEFF, 0xFEFF},   Range{0xFFF0, 0xFFF8},
    Range{0x1BCA0, 0x1BCA3}, Range{0x1D173, 0x1D17A}, Range{0xE0000, 0xE0FFF},
};

// Emoji_Presentation in the Basic Multilingual Plane; beyond it the pictograph blocks
// U+1F000..U+1FAFF are taken whole (an emoji font without the character gives way to
// the text fonts).
constexpr std::array kEmojiBmp = {
    Range{0x231A, 0x231B}, Range{0x23E9, 0x23EC}, Range{0x23F0, 0x23F0}, Range{0x23F3, 0x23F3},
    Range{0x25FD, 0x25FE}, Range{0x2614, 0x2615}, Range{0x2648, 0x2653}, Range{0x267F, 0x267F},
    Range{0x2693, 0x2693}, Range{0x26A1, 0x26A1}, Range{0x26AA, 0x26AB}, Range{0x26BD, 0x26BE},
    Range{0x26C4, 0x26C5}, Range{0x26CE, 0x26CE}, Range{0x26D4, 0x26D4}, Range{0x26EA, 0x26EA},
    Range{0x26F2, 0x26F3}, Range{0x26F5, 0x26F5}, Range{0x26FA, 0x26FA}, Range{0x26FD, 0x26FD},
    Range{0x2705, 0x2705}, Range{0x270A, 0x270B}, Range{0x2728, 0x2728}, Range{0x274C, 0x274C},
    Range{0x274E, 0x274E}, Range{0x2753, 0x2755}, Range{0x2757, 0x2757}, Range{0x2795, 0x2797},
    Range{0x27B0, 0x27B0}, Range{0x27BF, 0x27BF}, Range{0x2B1B, 0x2B1C}, Range{0x2B50, 0x2B50},
    Range{0x2B55, 0x2B55},
};

template <std::size_t N>
bool InRanges(const std::array<Range, N>& ranges, char32_t c) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [c](const Range& r) { return c >= r.first && c <= r.last; });
}

// How much of source cell [i, i + 1) lies in destination cell [d / f, (d + 1) / f).
float Overlap(int i, int d, float f) {
    const float lo = static_cast<float>(d) / f, hi = static_cast<float>(d + 1) / f;
    return std::max(0.0f,
                    std::min(hi, static_cast<float>(i + 1)) - std::max(lo, static_cast<float>(i)));
}

}  // namespace

bool IsInvisible(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return false;  // ASCII, the common case, at once
    return InRanges(kInvisible, c);
}

bool DefaultsToEmoji(char32_t c) {
    if (c < kEmojiBmp.front().first) return false;
    return (c >= 0x1F000 && c <= 0x1FAFF) || InRanges(kEmojiBmp, c);
}

GlyphImage Scaled(const GlyphImage& glyph, float factor) {
    GlyphImage out = glyph;
    out.left = glyph.left * factor;
    out.top = glyph.top * factor;
    out.advance = glyph.advance * factor;
    if (glyph.width == 0 || glyph.height == 0 || factor >= 1.0f || factor <= 0.0f) return out;
    out.width =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(glyph.width) * factor)));
    out.height =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(glyph.height) * factor)));
    const int channels = glyph.Channels();
    out.pixels.assign(PixelBytes(out.width, out.height, channels), 0);
    // The factor each way that maps the image onto exactly the rounded size.
    const float fx = static_cast<float>(out.width) / static_cast<float>(glyph.width);
    const float fy = static_cast<float>(out.height) / static_cast<float>(glyph.height);
    for (int dy = 0; dy < out.height; ++dy) {
        const int y0 = static_cast<int>(std::floor(static_cast<float>(dy) / fy));
        const int y1 =
            std::min(glyph.height - 1, static_cast<int>(static_cast<float>(dy + 1) / fy));
        for (int dx = 0; dx < out.width; ++dx) {
            const int x0 = static_cast<int>(std::floor(static_cast<float>(dx) / fx));
            const int x1 =
                std::min(glyph.width - 1, static_cast<int>(static_cast<float>(dx + 1) / fx));
            std::array<float, 4> sum{};
            float area = 0;
            for (int y = y0; y <= y1; ++y) {
                const float wy = Overlap(y, dy, fy);
                for (int x = x0; x <= x1; ++x) {
                    const float w = wy * Overlap(x, dx, fx);
                    if (w <= 0) continue;
                    const std::uint8_t* p = &glyph.pixels[PixelAt(x, y, glyph.width, channels)];
                    auto value = [p](int k) { return static_cast<float>(p[k]); };
                    if (channels == 1) {
                        sum[0] += w * value(0);
                    } else {
                        const float a = value(3) / 255.0f;
                        for (int k = 0; k < 3; ++k)
                            sum[static_cast<std::size_t>(k)] += w * value(k) * a;
                        sum[3] += w * value(3);
                    }
                    area += w;
                }
            }
            if (area <= 0) continue;
            std::uint8_t* q = &out.pixels[PixelAt(dx, dy, out.width, channels)];
            auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
            };
            if (channels == 1) {
                q[0] = byte(sum[0] / area);
                continue;
            }
            const float alpha = sum[3] / area;
            q[3] = byte(alpha);
            // Back from premultiplied: the colour of the covered part alone.
            const float cover = alpha / 255.0f;
            for (int k = 0; k < 3; ++k) q[k] = cover > 0 ? byte(sum[k] / area / cover) : 0;
        }
    }
    return out;
}

}  // namespace ty::text
