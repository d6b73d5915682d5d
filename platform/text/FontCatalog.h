#pragma once
// Which font file draws a character, on the desktop: the fonts fontconfig finds, tried in
// a fixed order (DejaVu Sans, Noto Sans, Noto Sans CJK JP, then the colour emoji font
// Noto Color Emoji), then any installed font that has the character. The interface's glyph
// source (GlyphSourceFreeType.cpp) and the printed pages (platform/pdf/PageWriterCairo.cpp)
// both ask it, so a name is drawn in the same fonts on the screen and on paper. The fonts
// come from Debian's fonts-dejavu-core, fonts-noto-core, fonts-noto-cjk and
// fonts-noto-color-emoji (scripts/install-deps); a font that is not installed is left out
// of the order.
//
// Not for the web build (no fontconfig there). Not thread-safe: one catalog per user.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/GlyphSource.h"

namespace ty::text {

struct FontFace {
    std::string file;
    int index = 0;          // the face within a collection (.ttc)
    std::string family;     // as fontconfig names it
    bool bitmap = false;    // colour bitmaps of fixed sizes, no outlines (an emoji font)
    bool embolden = false;  // bold asked of a face that is not: thicken its outlines
};

class FontCatalog {
public:
    // The fonts of the fixed order as this machine has them.
    FontCatalog();
    ~FontCatalog();
    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    // The face to draw c in: the first of the order that has it (the emoji font first when
    // an emoji is asked for), else the font fontconfig would pick for it; null when no
    // installed font has it. The pointer lives as long as the catalog.
    const FontFace* Find(char32_t c, FontStyle style, Presentation presentation);

    // The faces of the fixed order for a style, first to last (for the log and tests).
    std::vector<const FontFace*> Order(FontStyle style) const;

private:
    struct Entry;
    const FontFace* Search(char32_t c, FontStyle style, Presentation presentation);
    const FontFace* AnyFontWith(char32_t c, FontStyle style);

    std::vector<std::unique_ptr<Entry>> order_[2];  // text fonts per style
    std::unique_ptr<Entry> emoji_;
    std::vector<std::unique_ptr<Entry>> others_;  // found for characters the order lacks
    std::map<std::uint64_t, const FontFace*> found_;
};

}  // namespace ty::text
