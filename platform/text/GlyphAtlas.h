#pragma once
// The glyph atlas: every character the interface has drawn, kept as pixels on square pages
// for the renderer to upload as textures. A character is drawn by the glyph source the
// first time it is asked for, on any frame; the common Latin ones (ASCII, Latin-1, Latin
// Extended-A, dashes and quotes, the euro sign) are drawn when the atlas is made, so no
// frame waits for them. Pages hold either coverage (one byte a pixel, for text drawn in
// its colour) or colour (RGBA, for emoji).
//
// Memory stays bounded: at most maxPages pages. When a new glyph finds no room, the page
// used least recently, and not in the current frame, is emptied for it (its glyphs are
// drawn again when next asked for); the pages of the common glyphs are never emptied. A
// renderer uploads a page whose `dirty` rectangle is not empty and then calls
// MarkUploaded. The rectangle covers the glyphs placed since, each with its clear border:
// a new or emptied page is never sent whole, since what its texture holds elsewhere is
// never drawn.
//
// Sizes are pixels of the source's line (lineHeight() tall); a text drawn at another size
// scales them. Not thread-safe.

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/GlyphSource.h"

namespace ty::text {

// Where a glyph is in the atlas and how it stands on the line.
struct AtlasGlyph {
    int page = -1;         // -1: nothing to draw (a space, an invisible character)
    float u0 = 0, v0 = 0;  // its pixels on the page, 0..1, top left
    float u1 = 0, v1 = 0;  //   ... bottom right
    float x0 = 0, y0 = 0;  // its image from the pen at the line's top
    float x1 = 0, y1 = 0;
    float advance = 0;
    bool colour = false;   // draw in its own colours rather than the text's
    bool missing = false;  // no font has it: a box is drawn in its place
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

struct AtlasPage {
    int size = 0;         // width and height
    bool colour = false;  // RGBA pixels; otherwise one coverage byte each
    std::vector<std::uint8_t> pixels;
    PixelRect dirty;             // glyphs placed since the last upload, with their borders
    bool pinned = false;         // holds the common glyphs: never emptied
    std::uint64_t lastUsed = 0;  // the frame that last drew from it
    std::uint64_t serial = 0;    // changes each time the page is emptied

    int Channels() const { return colour ? 4 : 1; }
};

struct AtlasStats {
    int glyphs = 0;         // in the atlas now
    int drawn = 0;          // asked of the source, all told
    int evictions = 0;      // pages emptied for new glyphs
    std::size_t bytes = 0;  // the pages' pixels
};

class GlyphAtlas {
public:
    struct Options {
        int pageSize = 1024;
        int maxPages = 8;
        int padding = 2;  // clear pixels around each glyph, so scaled text does not bleed
        bool preloadCommon = true;
    };

    GlyphAtlas(std::unique_ptr<GlyphSource> source, Options options);
    explicit GlyphAtlas(std::unique_ptr<GlyphSource> source);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Starts a frame: the pages used from now on are kept until the next.
    void BeginFrame();

    // The glyph of c, drawn now if the atlas does not have it yet. Invisible characters
    // give an empty glyph without asking the source.
    const AtlasGlyph& Get(char32_t c, FontStyle style,
                          Presentation presentation = Presentation::Text);

    float lineHeight() const { return line_.height; }
    float ascent() const { return line_.ascent; }
    const std::vector<AtlasPage>& pages() const { return pages_; }
    void MarkUploaded(int page);
    AtlasStats stats() const;
    const GlyphSource& source() const { return *source_; }

    // Every glyph the atlas holds now, with its character (for the page's tests).
    struct Entry {
        char32_t c;
        FontStyle style;
        Presentation presentation;
        AtlasGlyph glyph;
    };
    std::vector<Entry> Entries() const;

private:
    struct Shelf {
        int y, height, x;
    };
    struct PageSpace {
        std::vector<Shelf> shelves;
        int bottom = 0;
        std::vector<std::uint64_t> keys;  // the glyphs placed on it
    };

    AtlasGlyph Place(const GlyphImage& image);
    bool Fit(int page, int w, int h, int& x, int& y);
    int NewPage(bool colour);
    void Empty(int page, bool colour);  // an eviction: its glyphs go
    void Clear(int page, bool colour);
    GlyphImage MissingBox() const;

    std::unique_ptr<GlyphSource> source_;
    Options options_;
    LineMetrics line_;
    std::vector<AtlasPage> pages_;
    std::vector<PageSpace> space_;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    std::uint64_t frame_ = 1;
    std::uint64_t placingKey_ = 0;
    int drawn_ = 0;
    int evictions_ = 0;
    AtlasGlyph unplaced_;
};

// A character's presentation in text: `next` is the character after it (U+FE0F asks for
// emoji, U+FE0E for text), else its default.
Presentation PresentationOf(char32_t c, char32_t next);

}  // namespace ty::text
