// The desktop's glyph source (FreeType over fontconfig) on this machine's fonts (DejaVu, Noto
// Sans, Noto Sans CJK and Noto Color Emoji, which scripts/install-deps installs).

#include "platform/text/GlyphSource.h"

#include <gtest/gtest.h>

namespace ty::text {
namespace {

constexpr float kLine = 64;

struct Ink {
    int pixels = 0;    // with any coverage
    int coloured = 0;  // whose colour is not grey
};

Ink InkOf(const GlyphImage& g) {
    Ink ink;
    for (int i = 0; i < g.width * g.height; ++i) {
        const std::uint8_t* p = &g.pixels[PixelAt(i, 0, g.width * g.height, g.Channels())];
        if ((g.colour ? p[3] : p[0]) == 0) continue;
        ++ink.pixels;
        if (g.colour && std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60) {
            ++ink.coloured;
        }
    }
    return ink;
}

// The line is the first font's (DejaVu Sans, 2048 units an em, 1901 up and 483 down), and
// every font is drawn at its em.
TEST(GlyphSource, SizesEveryFontByTheFirstFontsLine) {
    auto source = MakeGlyphSource(kLine);
    const LineMetrics line = source->Line();
    EXPECT_FLOAT_EQ(line.height, kLine);
    EXPECT_NEAR(line.em, kLine * 2048 / (1901 + 483), 0.01);
    EXPECT_NEAR(line.ascent, kLine * 1901 / (1901 + 483), 0.01);
}

// Latin from DejaVu, Japanese and Korean from Noto Sans CJK, each with ink and the
// advance its font gives it (an em for a CJK character, DejaVu's 0.684 em for "A"); the
// emoji in colour.
TEST(GlyphSource, DrawsLatinCjkAndEmojiWithInkAndTheirWidth) {
    const struct {
        char32_t c;
        Presentation presentation;
        float advanceEm;
    } cases[] = {
        {U'A', Presentation::Text, 0.684f}, {U'?', Presentation::Text, 0.531f},
        {U'名', Presentation::Text, 1.0f},  {U'前', Presentation::Text, 1.0f},
        {U'한', Presentation::Text, 0.92f},  // Noto Sans CJK's Hangul is a little narrower
        {U'あ', Presentation::Text, 1.0f},
    };
    auto source = MakeGlyphSource(kLine);
    const float em = source->Line().em;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        auto g = source->Draw(c.c, FontStyle::Regular, c.presentation);
        ASSERT_TRUE(g.has_value());
        EXPECT_FALSE(g->colour);
        EXPECT_NEAR(g->advance / em, c.advanceEm, 0.01);
        EXPECT_GT(InkOf(*g).pixels, g->width * g->height / 8);
        EXPECT_GT(g->top, 0) << "it stands on the baseline";
    }
    auto emoji = source->Draw(U'😀', FontStyle::Regular, Presentation::Emoji);
    ASSERT_TRUE(emoji.has_value());
    EXPECT_TRUE(emoji->colour);
    EXPECT_GT(InkOf(*emoji).coloured, emoji->width * emoji->height / 3);
    // Noto Color Emoji's 136 x 128 bitmaps at 109 pixels an em, scaled to the em.
    EXPECT_NEAR(emoji->advance / em, 136.0f / 109, 0.03);
    EXPECT_NEAR(static_cast<float>(emoji->height) / em, 128.0f / 109, 0.03);
}

// The emoji font goes first for an emoji; asked for text, a heart is DejaVu's.
TEST(GlyphSource, TakesTheEmojiFontFirstOnlyForAnEmoji) {
    auto source = MakeGlyphSource(kLine);
    auto asText = source->Draw(U'❤', FontStyle::Regular, Presentation::Text);
    auto asEmoji = source->Draw(U'❤', FontStyle::Regular, Presentation::Emoji);
    ASSERT_TRUE(asText && asEmoji);
    EXPECT_FALSE(asText->colour);
    EXPECT_TRUE(asEmoji->colour);
}

// Bold is bolder, also in a fallback font.
TEST(GlyphSource, DrawsBoldWithMoreInk) {
    auto source = MakeGlyphSource(kLine);
    for (char32_t c : {U'A', U'名'}) {
        auto regular = source->Draw(c, FontStyle::Regular, Presentation::Text);
        auto bold = source->Draw(c, FontStyle::Bold, Presentation::Text);
        ASSERT_TRUE(regular && bold);
        EXPECT_GT(InkOf(*bold).pixels, InkOf(*regular).pixels * 11 / 10);
    }
}

// A character no installed font has is not drawn (the atlas shows a box for it); a space
// has an advance and no ink.
TEST(GlyphSource, DrawsNothingForACharacterNoFontHas) {
    auto source = MakeGlyphSource(kLine);
    EXPECT_FALSE(source->Draw(U'\U0010FFFD', FontStyle::Regular, Presentation::Text));
    auto space = source->Draw(U' ', FontStyle::Regular, Presentation::Text);
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(space->advance, 0);
    EXPECT_EQ(InkOf(*space).pixels, 0);
}

// Past the fixed order, any installed font with the character: Thai, Arabic and Devanagari
// from fonts-noto-core.
TEST(GlyphSource, FindsAnyInstalledFontForOtherScripts) {
    auto source = MakeGlyphSource(kLine);
    for (char32_t c : {U'ก', U'ع', U'अ'}) {
        auto g = source->Draw(c, FontStyle::Regular, Presentation::Text);
        ASSERT_TRUE(g.has_value()) << static_cast<unsigned>(c);
        EXPECT_GT(InkOf(*g).pixels, 0) << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace ty::text
