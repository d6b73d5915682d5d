#pragma once
// Where the interface's characters come from: a font source draws one character at a time
// into pixels, on demand, and the glyph atlas (GlyphAtlas.h) keeps what it drew. Each
// platform has its own source: FreeType over the fonts fontconfig finds on the desktop
// (GlyphSourceFreeType.cpp), the page's own canvas text rendering in the browser
// (GlyphSourceBrowser.cpp). The command line under node draws no interface and has none.
//
// Sizes are pixels of a line of text `lineHeight` tall (the font's ascent plus its descent);
// every font of a source is drawn at the em size of the first, so the characters of a
// fallback font stand on the same baseline at a matching size.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ty::text {

enum class FontStyle : std::uint8_t { Regular, Bold };

// How a character that has both forms asks to be shown: as text (a font's own glyph,
// drawn in the text's colour) or as a colour emoji. Characters that are emoji by
// default ask for Emoji; U+FE0F after a character asks for it, U+FE0E for Text.
enum class Presentation : std::uint8_t { Text, Emoji };

// One character as drawn, at the source's line height. The image's rows run top first.
struct GlyphImage {
    int width = 0;  // 0 for a character without ink (a space)
    int height = 0;
    float left = 0;       // from the pen to the image's left edge
    float top = 0;        // from the baseline up to the image's top edge
    float advance = 0;    // how far the pen moves on
    bool colour = false;  // pixels are RGBA, not premultiplied; otherwise one coverage byte each
    std::vector<std::uint8_t> pixels;

    int Channels() const { return colour ? 4 : 1; }
};

// Where pixel (x, y) of an image `width` wide starts, and how many bytes w x h pixels take,
// in bytes of `channels` a pixel.
constexpr std::size_t PixelAt(int x, int y, int width, int channels = 1) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
            static_cast<std::size_t>(x)) *
           static_cast<std::size_t>(channels);
}
constexpr std::size_t PixelBytes(int w, int h, int channels = 1) {
    return PixelAt(0, h, w, channels);
}

struct LineMetrics {
    float height = 0;  // ascent + descent
    float ascent = 0;  // from the line's top down to the baseline
    float em = 0;      // the em size every font of the source is drawn at
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    virtual LineMetrics Line() const = 0;
    // The character drawn in the first font of the source's fallbacks that has it; nullopt
    // when none has it. Never called for an invisible character (IsInvisible).
    virtual std::optional<GlyphImage> Draw(char32_t c, FontStyle style,
                                           Presentation presentation) = 0;
    // What draws the characters, for the log ("FreeType: DejaVu Sans, Noto Sans, ...").
    virtual std::string Describe() const = 0;
};

// This platform's source for lines `lineHeight` pixels tall (see the top of this file).
// Never null: without any font it draws nothing (the atlas shows a box for every
// character) and says so in Describe.
std::unique_ptr<GlyphSource> MakeGlyphSource(float lineHeight);

// Characters that take no room and show nothing: joiners, variation selectors, the
// byte-order mark, tags, bidirectional marks, and C0/C1 controls.
bool IsInvisible(char32_t c);
// True for a character shown as a colour emoji unless asked otherwise (the Unicode
// property Emoji_Presentation, with the planes of pictographs taken whole).
bool DefaultsToEmoji(char32_t c);

// The glyph `factor` times its size (0 < factor <= 1), each pixel the average of the area
// it covers (colour averaged premultiplied), its metrics scaled with it. For emoji, which
// fonts keep as bitmaps of one size.
GlyphImage Scaled(const GlyphImage& glyph, float factor);

}  // namespace ty::text
