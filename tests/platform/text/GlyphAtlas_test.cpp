#include "platform/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <map>
#include <string_view>
#include <utility>

namespace ty::text {
namespace {

// Draws every character as a filled block (its code point's low byte as coverage) of the
// size it is told, and counts what it was asked for. A colour character comes out RGBA.
class CountingSource final : public GlyphSource {
public:
    struct Shape {
        int width = 10, height = 12;
        bool colour = false;
        bool missing = false;
    };
    std::map<char32_t, Shape> shapes;  // characters drawn otherwise than the default
    std::map<char32_t, int>* asked = nullptr;

    LineMetrics Line() const override { return {20, 16, 17}; }
    std::optional<GlyphImage> Draw(char32_t c, FontStyle, Presentation) override {
        if (asked) ++(*asked)[c];
        const Shape shape = shapes.count(c) ? shapes.at(c) : Shape{};
        if (shape.missing) return std::nullopt;
        GlyphImage image;
        image.width = shape.width;
        image.height = shape.height;
        image.left = 1;
        image.top = 11;
        image.advance = static_cast<float>(shape.width) + 2;
        image.colour = shape.colour;
        image.pixels.assign(PixelBytes(shape.width, shape.height, image.Channels()),
                            static_cast<std::uint8_t>((c & 0x7F) | 0x80));
        return image;
    }
    std::string Describe() const override { return "blocks"; }
};

struct Made {
    std::unique_ptr<GlyphAtlas> atlas;
    std::map<char32_t, int> asked;
};

// An atlas over the counting source; `asked` counts from after the atlas is made.
std::unique_ptr<Made> MakeAtlas(GlyphAtlas::Options options,
                                std::map<char32_t, CountingSource::Shape> shapes = {}) {
    auto made = std::make_unique<Made>();
    auto source = std::make_unique<CountingSource>();
    source->shapes = std::move(shapes);
    CountingSource* raw = source.get();
    made->atlas = std::make_unique<GlyphAtlas>(std::move(source), options);
    raw->asked = &made->asked;
    return made;
}

GlyphAtlas::Options Small(int pageSize, int maxPages) {
    GlyphAtlas::Options o;
    o.pageSize = pageSize;
    o.maxPages = maxPages;
    o.padding = 2;
    o.preloadCommon = false;
    return o;
}

// The common Latin glyphs are drawn once, when the atlas is made: a frame that shows them
// asks nothing of the source; a new character is asked for once and then kept.
TEST(GlyphAtlas, DrawsTheCommonGlyphsAtTheStartAndEveryOtherOnceWhenFirstAsked) {
    auto made = MakeAtlas({});
    GlyphAtlas& atlas = *made->atlas;
    const AtlasStats start = atlas.stats();
    // ASCII, Latin-1, Latin Extended-A, punctuation and the euro sign, in both styles, less
    // the invisible soft hyphen.
    EXPECT_EQ(start.drawn, (95 + 96 + 128 + 24 + 1 - 1) * 2);
    for (char32_t c : std::u32string_view(U"Toppleyard: Größe, façade – “ok” €")) {
        atlas.Get(c, FontStyle::Regular);
        atlas.Get(c, FontStyle::Bold);
    }
    EXPECT_TRUE(made->asked.empty());
    for (int frame = 0; frame < 3; ++frame) {
        atlas.BeginFrame();
        EXPECT_GE(atlas.Get(U'名', FontStyle::Regular).page, 0);
    }
    EXPECT_EQ(made->asked[U'名'], 1);
    atlas.Get(U'名', FontStyle::Bold);
    EXPECT_EQ(made->asked[U'名'], 2) << "each style is its own glyph";
}

// A glyph stands where its image says: its pixels on the page at its coordinates, its box
// from the pen at the line's top (the baseline at the ascent).
TEST(GlyphAtlas, KeepsTheSourcesPixelsAndPlacesThemOnTheLine) {
    auto made = MakeAtlas(Small(64, 4), {{U'x', {7, 9, false, false}}});
    GlyphAtlas& atlas = *made->atlas;
    const AtlasGlyph g = atlas.Get(U'x', FontStyle::Regular);
    ASSERT_EQ(g.page, 0);
    const AtlasPage& page = atlas.pages()[0];
    EXPECT_FLOAT_EQ(g.x0, 1);
    EXPECT_FLOAT_EQ(g.y0, 16 - 11);
    EXPECT_FLOAT_EQ(g.x1 - g.x0, 7);
    EXPECT_FLOAT_EQ(g.y1 - g.y0, 9);
    EXPECT_FLOAT_EQ(g.advance, 9);
    const int x = static_cast<int>(g.u0 * 64), y = static_cast<int>(g.v0 * 64);
    EXPECT_FLOAT_EQ(g.u1 * 64 - static_cast<float>(x), 7);
    EXPECT_FLOAT_EQ(g.v1 * 64 - static_cast<float>(y), 9);
    auto at = [&](int px, int py) { return page.pixels[PixelAt(px, py, 64)]; };
    EXPECT_EQ(at(x, y), ('x' & 0x7F) | 0x80);
    EXPECT_EQ(at(x + 6, y + 8), ('x' & 0x7F) | 0x80);
    // The padding around it stays clear.
    EXPECT_EQ(at(x + 7, y), 0);
    EXPECT_EQ(at(x, y + 9), 0);
    EXPECT_EQ(at(x - 1, y), 0);
}

// Only what new glyphs drew is to be sent, each with its clear border, also on a new page;
// a frame without a new glyph sends nothing.
TEST(GlyphAtlas, MarksOnlyTheRectanglesNewGlyphsDrewWithTheirBorders) {
    auto made = MakeAtlas(Small(64, 4));
    GlyphAtlas& atlas = *made->atlas;
    auto expectDirty = [&](const AtlasGlyph& g) {
        const PixelRect dirty = atlas.pages()[0].dirty;
        EXPECT_EQ(dirty.x, static_cast<int>(g.u0 * 64) - 2);
        EXPECT_EQ(dirty.y, static_cast<int>(g.v0 * 64) - 2);
        EXPECT_EQ(dirty.w, 10 + 4);
        EXPECT_EQ(dirty.h, 12 + 4);
    };
    const AtlasGlyph a = atlas.Get(U'a', FontStyle::Regular);
    ASSERT_EQ(atlas.pages().size(), 1u);
    expectDirty(a);
    atlas.MarkUploaded(0);
    atlas.BeginFrame();
    atlas.Get(U'a', FontStyle::Regular);
    EXPECT_TRUE(atlas.pages()[0].dirty.empty());
    expectDirty(atlas.Get(U'b', FontStyle::Regular));
    // The border sent is clear on the page.
    const PixelRect d = atlas.pages()[0].dirty;
    for (int x = d.x; x < d.x + d.w; ++x) {
        EXPECT_EQ(atlas.pages()[0].pixels[PixelAt(x, d.y, 64)], 0);
        EXPECT_EQ(atlas.pages()[0].pixels[PixelAt(x, d.y + d.h - 1, 64)], 0);
    }
}

// Emoji keep their colours on pages of their own; letters share coverage pages.
TEST(GlyphAtlas, PutsColourGlyphsOnColourPages) {
    auto made = MakeAtlas(Small(64, 4), {{U'😀', {12, 12, true, false}}});
    GlyphAtlas& atlas = *made->atlas;
    const AtlasGlyph letter = atlas.Get(U'a', FontStyle::Regular);
    const AtlasGlyph emoji = atlas.Get(U'😀', FontStyle::Regular, Presentation::Emoji);
    ASSERT_NE(letter.page, emoji.page);
    EXPECT_FALSE(letter.colour);
    EXPECT_TRUE(emoji.colour);
    EXPECT_FALSE(atlas.pages()[static_cast<std::size_t>(letter.page)].colour);
    EXPECT_TRUE(atlas.pages()[static_cast<std::size_t>(emoji.page)].colour);
    EXPECT_EQ(atlas.pages()[static_cast<std::size_t>(emoji.page)].pixels.size(), 64u * 64 * 4);
    EXPECT_EQ(atlas.Get(U'b', FontStyle::Regular).page, letter.page);
}

// Characters that show nothing take no room and never reach the source; one that no font
// has is drawn as a box, and the source is not asked again.
TEST(GlyphAtlas, ShowsNothingForInvisibleCharactersAndABoxForMissingOnes) {
    auto made = MakeAtlas(Small(64, 4), {{U'\U0010FFFD', {10, 12, false, true}}});
    GlyphAtlas& atlas = *made->atlas;
    for (char32_t c : {U'\u200D', U'\uFE0F', U'\uFEFF', U'\n', U'\U000E0041'}) {
        const AtlasGlyph g = atlas.Get(c, FontStyle::Regular);
        EXPECT_EQ(g.page, -1) << static_cast<unsigned>(c);
        EXPECT_EQ(g.advance, 0) << static_cast<unsigned>(c);
    }
    EXPECT_TRUE(made->asked.empty());
    const AtlasGlyph box = atlas.Get(U'\U0010FFFD', FontStyle::Regular);
    atlas.Get(U'\U0010FFFD', FontStyle::Regular);
    EXPECT_TRUE(box.missing);
    EXPECT_GE(box.page, 0);
    EXPECT_GT(box.advance, 0);
    EXPECT_EQ(made->asked[U'\U0010FFFD'], 1);
    // The box's outline has ink, its middle none.
    const AtlasPage& page = atlas.pages()[static_cast<std::size_t>(box.page)];
    const int x = static_cast<int>(box.u0 * 64), y = static_cast<int>(box.v0 * 64);
    const int w = static_cast<int>((box.u1 - box.u0) * 64),
              h = static_cast<int>((box.v1 - box.v0) * 64);
    EXPECT_EQ(page.pixels[PixelAt(x, y, 64)], 255);
    EXPECT_EQ(page.pixels[PixelAt(x + w / 2, y + h / 2, 64)], 0);
}

// Memory is bounded: past the last page, the page drawn from least recently is emptied for
// new glyphs, never one that the current frame has drawn from; a glyph that was on it is
// drawn again when next asked for.
TEST(GlyphAtlas, EmptiesThePageUsedLeastRecentlyButNoneTheFrameUses) {
    // 64 x 64 pages hold four glyphs of 26 x 26 with their padding.
    std::map<char32_t, CountingSource::Shape> big;
    for (char32_t c = U'A'; c <= U'Z'; ++c) big[c] = {26, 26, false, false};
    auto made = MakeAtlas(Small(64, 2), big);
    GlyphAtlas& atlas = *made->atlas;
    for (char32_t c : std::u32string_view(U"ABCD")) {
        EXPECT_EQ(atlas.Get(c, FontStyle::Regular).page, 0);
    }
    atlas.BeginFrame();
    for (char32_t c : std::u32string_view(U"EFGH")) {
        EXPECT_EQ(atlas.Get(c, FontStyle::Regular).page, 1);
    }
    atlas.BeginFrame();
    EXPECT_EQ(atlas.Get(U'E', FontStyle::Regular).page, 1);  // page 1 used in this frame
    const AtlasGlyph i = atlas.Get(U'I', FontStyle::Regular);
    EXPECT_EQ(i.page, 0) << "page 0, unused since two frames, makes room";
    EXPECT_EQ(atlas.stats().evictions, 1);
    EXPECT_EQ(atlas.Get(U'E', FontStyle::Regular).page, 1);
    EXPECT_EQ(made->asked[U'E'], 1) << "a glyph on the page kept is not drawn again";
    atlas.BeginFrame();
    atlas.Get(U'A', FontStyle::Regular);
    EXPECT_EQ(made->asked[U'A'], 2) << "a glyph on the emptied page is drawn again";
}

// When every page holds glyphs of the current frame, a new one waits: it takes no room
// now (and is not kept), and finds room on a later frame.
TEST(GlyphAtlas, AGlyphWithoutRoomThisFrameIsDrawnOnALaterOne) {
    std::map<char32_t, CountingSource::Shape> big;
    for (char32_t c = U'A'; c <= U'Z'; ++c) big[c] = {26, 26, false, false};
    auto made = MakeAtlas(Small(64, 1), big);
    GlyphAtlas& atlas = *made->atlas;
    for (char32_t c : std::u32string_view(U"ABCD")) atlas.Get(c, FontStyle::Regular);
    const AtlasGlyph waiting = atlas.Get(U'E', FontStyle::Regular);
    EXPECT_EQ(waiting.page, -1);
    EXPECT_GT(waiting.advance, 0) << "it still takes its width in the line";
    EXPECT_EQ(atlas.Get(U'A', FontStyle::Regular).page, 0) << "this frame's glyphs stay";
    atlas.BeginFrame();
    EXPECT_EQ(atlas.Get(U'E', FontStyle::Regular).page, 0);
    EXPECT_EQ(made->asked[U'E'], 2);
}

TEST(GlyphAtlas, AsksForEmojiWhereTheCharacterOrItsSelectorSays) {
    const struct {
        char32_t c, next;
        Presentation want;
    } cases[] = {
        {U'A', 0, Presentation::Text},  {U'名', 0, Presentation::Text},
        {U'😀', 0, Presentation::Emoji}, {U'😀', 0xFE0E, Presentation::Text},
        {U'❤', 0, Presentation::Text},  {U'❤', 0xFE0F, Presentation::Emoji},
        {U'⚽', 0, Presentation::Emoji}, {U'🇯', U'🇵', Presentation::Emoji},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PresentationOf(c.c, c.next), c.want) << static_cast<unsigned>(c.c);
    }
}

// An emoji's bitmap scaled down keeps its colours where it is opaque and averages its
// coverage, weighing colour by coverage (a clear pixel adds no colour).
TEST(GlyphImageScaled, AveragesAreasAndWeighsColourByCoverage) {
    GlyphImage g;
    g.width = 4;
    g.height = 2;
    g.colour = true;
    g.advance = 8;
    g.left = 2;
    g.top = 2;
    // Left half: opaque red; right half: red at half coverage beside clear black.
    const std::uint8_t px[4][4] = {
        {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 128}, {0, 0, 0, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) g.pixels.insert(g.pixels.end(), px[x], px[x] + 4);
    const GlyphImage half = Scaled(g, 0.5f);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    EXPECT_FLOAT_EQ(half.advance, 4);
    EXPECT_FLOAT_EQ(half.left, 1);
    EXPECT_FLOAT_EQ(half.top, 1);
    EXPECT_EQ(half.pixels[0], 255);
    EXPECT_EQ(half.pixels[3], 255);
    EXPECT_EQ(half.pixels[4], 255) << "clear black adds no darkness";
    EXPECT_EQ(half.pixels[5], 0);
    EXPECT_EQ(half.pixels[7], 64);

    GlyphImage cover;
    cover.width = 3;
    cover.height = 3;
    cover.pixels = {0, 90, 0, 90, 90, 90, 0, 90, 0};
    const GlyphImage third = Scaled(cover, 1.0f / 3);
    ASSERT_EQ(third.pixels.size(), 1u);
    EXPECT_EQ(third.pixels[0], 50);
}

}  // namespace
}  // namespace ty::text
