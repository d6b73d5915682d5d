#include "app/render/GlyphTextures.h"

#include <gtest/gtest.h>

#include "RenderTestContext.h"
#include "app/render/Gl.h"

namespace Orvane::Toppleyard::app::testing {

namespace {

// Every character a block of 6 x 5 pixels (capitals 12 x 10): coverage 0x40 + its low
// bits, or for 'E' an emoji of red at that alpha.
class BlockSource final : public ty::text::GlyphSource {
public:
    ty::text::LineMetrics Line() const override { return {16, 12, 13}; }
    std::optional<ty::text::GlyphImage> Draw(char32_t c, ty::text::FontStyle,
                                             ty::text::Presentation) override {
        ty::text::GlyphImage g;
        const bool capital = c >= U'A' && c <= U'Z' && c != U'E';
        g.width = capital ? 12 : 6;
        g.height = capital ? 10 : 5;
        g.top = 5;
        g.advance = 7;
        g.colour = c == U'E';
        const auto v = static_cast<std::uint8_t>(0x40 + (c & 0x3F));
        for (int i = 0; i < g.width * g.height; ++i) {
            if (g.colour) {
                g.pixels.insert(g.pixels.end(), {255, 0, 0, v});
            } else {
                g.pixels.push_back(v);
            }
        }
        return g;
    }
    std::string Describe() const override { return "blocks"; }
};

ty::text::GlyphAtlas SmallAtlas(int maxPages = 4) {
    ty::text::GlyphAtlas::Options options;
    options.pageSize = 32;
    options.maxPages = maxPages;
    options.preloadCommon = false;
    return ty::text::GlyphAtlas(std::make_unique<BlockSource>(), options);
}

// The texture's pixel at (x, y), read through a framebuffer.
std::array<std::uint8_t, 4> TexturePixel(unsigned texture, int x, int y) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::array<std::uint8_t, 4> px{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return px;
}

}  // namespace

using GlyphTexturesUpload = RenderTest;

// A frame sends what its new glyphs drew (with their clear borders: 2 pixels), also on a
// new page, and a frame without a new glyph sends nothing.
TEST_F(GlyphTexturesUpload, SendsOnlyNewGlyphs) {
    ty::text::GlyphAtlas atlas = SmallAtlas();
    GlyphTextures textures;
    atlas.Get(U'a', ty::text::FontStyle::Regular);
    textures.Sync(atlas);
    constexpr std::size_t kGlyph = (6 + 4) * (5 + 4) * 4;
    EXPECT_EQ(textures.uploads().textures, 1);
    EXPECT_EQ(textures.uploads().bytes, kGlyph);
    EXPECT_TRUE(atlas.pages()[0].dirty.empty());

    atlas.BeginFrame();
    atlas.Get(U'a', ty::text::FontStyle::Regular);
    textures.Sync(atlas);
    EXPECT_EQ(textures.uploads().textures, 1) << "no new glyph, nothing sent";

    atlas.Get(U'b', ty::text::FontStyle::Regular);
    textures.Sync(atlas);
    EXPECT_EQ(textures.uploads().textures, 2);
    EXPECT_EQ(textures.uploads().bytes, 2 * kGlyph);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Coverage is sent as white with the coverage in alpha; colour as it is.
TEST_F(GlyphTexturesUpload, HoldsCoverageAsWhiteAndColourAsItIs) {
    ty::text::GlyphAtlas atlas = SmallAtlas();
    GlyphTextures textures;
    const ty::text::AtlasGlyph letter = atlas.Get(U'a', ty::text::FontStyle::Regular);
    const ty::text::AtlasGlyph emoji = atlas.Get(U'E', ty::text::FontStyle::Regular);
    textures.Sync(atlas);
    ASSERT_NE(letter.page, emoji.page);
    const auto l =
        TexturePixel(textures.Texture(atlas, letter.page), static_cast<int>(letter.u0 * 32) + 2,
                     static_cast<int>(letter.v0 * 32) + 2);
    EXPECT_EQ(l, (std::array<std::uint8_t, 4>{255, 255, 255, 0x40 + ('a' & 0x3F)}));
    const auto e =
        TexturePixel(textures.Texture(atlas, emoji.page), static_cast<int>(emoji.u0 * 32) + 2,
                     static_cast<int>(emoji.v0 * 32) + 2);
    EXPECT_EQ(e, (std::array<std::uint8_t, 4>{255, 0, 0, 0x40 + ('E' & 0x3F)}));
    // Around the glyph the texture is clear.
    const auto clear =
        TexturePixel(textures.Texture(atlas, letter.page), static_cast<int>(letter.u1 * 32) + 1,
                     static_cast<int>(letter.v1 * 32) + 1);
    EXPECT_EQ(clear[3], 0);
}

// A page emptied for new glyphs is not sent whole: its texture still holds the old ones,
// but each new glyph goes with its clear border, so nothing old shows beside it.
TEST_F(GlyphTexturesUpload, AReusedPageShowsNoOldGlyphBesideANewOne) {
    ty::text::GlyphAtlas atlas = SmallAtlas(1);
    GlyphTextures textures;
    // Four capitals fill the page.
    for (char32_t c : {U'A', U'B', U'C', U'D'}) atlas.Get(c, ty::text::FontStyle::Regular);
    textures.Sync(atlas);
    const std::size_t sent = textures.uploads().bytes;
    atlas.BeginFrame();
    const ty::text::AtlasGlyph a = atlas.Get(U'a', ty::text::FontStyle::Regular);
    ASSERT_EQ(atlas.stats().evictions, 1);
    textures.Sync(atlas);
    EXPECT_EQ(textures.uploads().bytes - sent, std::size_t{(6 + 4) * (5 + 4) * 4});
    const unsigned texture = textures.Texture(atlas, a.page);
    const int x = static_cast<int>(a.u0 * 32), y = static_cast<int>(a.v0 * 32);
    EXPECT_EQ(TexturePixel(texture, x + 1, y + 1)[3], 0x40 + ('a' & 0x3F));
    // Where "A" was, right of and under the small "a": clear.
    EXPECT_EQ(TexturePixel(texture, x + 6, y + 1)[3], 0);
    EXPECT_EQ(TexturePixel(texture, x + 1, y + 5)[3], 0);
    EXPECT_EQ(TexturePixel(texture, x + 7, y + 6)[3], 0);
}

}  // namespace Orvane::Toppleyard::app::testing
