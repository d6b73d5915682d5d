// The web build's glyph source. In the page, the browser draws each character with its own
// text rendering (and its own fonts and fallbacks: the phone's) onto a canvas, and the
// page's script (app/web/page/glyphs.js, Module.toppleyard.glyphs) copies the pixels into
// the buffer given here. Under node there is no page, and no interface is drawn: the source
// there has no fonts.
//
// The JavaScript in EM_ASM compares with == and !=: clang-format would split === in two.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/text/GlyphSource.h"

namespace ty::text {

namespace {

class BrowserGlyphSource final : public GlyphSource {
public:
    explicit BrowserGlyphSource(float lineHeight) {
        line_.height = lineHeight;
        line_.ascent = static_cast<float>(EM_ASM_DOUBLE(
            { return Module['toppleyard'].glyphs.ascent($0); }, static_cast<double>(lineHeight)));
        line_.em = static_cast<float>(EM_ASM_DOUBLE({ return Module['toppleyard'].glyphs.em($0); },
                                                    static_cast<double>(lineHeight)));
        // Room for the widest and tallest character a line this tall shows.
        capacityW_ = static_cast<int>(std::ceil(lineHeight * 4));
        capacityH_ = static_cast<int>(std::ceil(lineHeight * 3));
        scratch_.resize(static_cast<std::size_t>(capacityW_ * capacityH_ * 4));
    }

    LineMetrics Line() const override { return line_; }

    std::optional<GlyphImage> Draw(char32_t c, FontStyle style,
                                   Presentation presentation) override {
        // A variation selector asks the browser for the form the game wants.
        int variation = 0;
        if (presentation == Presentation::Emoji) variation = 0xFE0F;
        if (presentation == Presentation::Text && DefaultsToEmoji(c)) variation = 0xFE0E;
        float header[6] = {};
        const int drawn = EM_ASM_INT(
            {
                var glyphs = Module['toppleyard'].glyphs;
                return glyphs.draw($0, $1 != 0, $2, $3, $4, $5, $6, $7) ? 1 : 0;
            },
            static_cast<int>(c), style == FontStyle::Bold ? 1 : 0, variation,
            static_cast<double>(line_.height), scratch_.data(), capacityW_, capacityH_, header);
        if (!drawn) return std::nullopt;
        GlyphImage image;
        image.width = std::clamp(static_cast<int>(header[0]), 0, capacityW_);
        image.height = std::clamp(static_cast<int>(header[1]), 0, capacityH_);
        image.left = header[2];
        image.top = header[3];
        image.advance = header[4];
        image.colour = header[5] != 0;
        const auto n = static_cast<std::size_t>(image.width * image.height);
        if (image.colour) {
            image.pixels.assign(scratch_.begin(), scratch_.begin() + static_cast<long>(n * 4));
        } else {
            // White on clear: the alpha is the coverage.
            image.pixels.resize(n);
            for (std::size_t i = 0; i < n; ++i) image.pixels[i] = scratch_[i * 4 + 3];
        }
        return image;
    }

    std::string Describe() const override { return "the browser's text rendering"; }

private:
    LineMetrics line_;
    int capacityW_ = 0, capacityH_ = 0;
    std::vector<std::uint8_t> scratch_;
};

// Under node: no page, no fonts.
class NoFonts final : public GlyphSource {
public:
    explicit NoFonts(float lineHeight) : line_{lineHeight, lineHeight * 0.8f, lineHeight / 1.2f} {}
    LineMetrics Line() const override { return line_; }
    std::optional<GlyphImage> Draw(char32_t, FontStyle, Presentation) override {
        return std::nullopt;
    }
    std::string Describe() const override { return "no fonts outside the page"; }

private:
    LineMetrics line_;
};

}  // namespace

std::unique_ptr<GlyphSource> MakeGlyphSource(float lineHeight) {
    const bool page =
        EM_ASM_INT({ return Module['toppleyard'] && Module['toppleyard'].glyphs ? 1 : 0; }) != 0;
    if (page) return std::make_unique<BrowserGlyphSource>(lineHeight);
    return std::make_unique<NoFonts>(lineHeight);
}

}  // namespace ty::text
