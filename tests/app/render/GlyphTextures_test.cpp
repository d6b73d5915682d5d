#include "app/render/GlyphTextures.h"

#include <gtest/gtest.h>

#include "RenderTestContext.h"
#include "app/render/Gl.h"

namespace Orvane::Toppleyard::app::testing {

namespace {

// Every character a block of 6 x 5 pixels: coverage 0x40 + its low bits, or for 'E' an
// emoji of red at that alpha.
class BlockSource final : public ty::text::GlyphSource {
public:
    ty::text::LineMetrics Line() const override { return {16, 12, 13}; }
    std::optional<ty::text::GlyphImage> Draw(char32_t c, ty::text::FontStyle,
                                             ty::text::Presentation) override {
        ty::text::GlyphImage g;
        g.width = 6;
        g.height = 5;
        g.top = 5;
        g.advance = 7;
        g.colour = c == U'E';
        const auto v = static_cast<std::uint8_t>(0x40 + (c & 0x3F));
        for (int i = 0; i < 30; ++i) {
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

ty::text::GlyphAtlas SmallAtlas() {
    ty::text::GlyphAtlas::Options options;
    options.pageSize = 32;
    options.maxPages = 4;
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

// A page is sent whole once; after that a frame sends what its new glyphs drew, and a
// frame without a new glyph sends nothing.
TEST_F(GlyphTexturesUpload, SendsANewPageWholeThenOnlyNewGlyphs) {
    ty::text::GlyphAtlas atlas = SmallAtlas();
    GlyphTextures textures;
    atlas.Get(U'a', ty::text::FontStyle::Regular);
    textures.Sync(atlas);
    EXPECT_EQ(textures.uploads().textures, 1);
    EXPECT_EQ(textures.uploads().bytes, 32u * 32 * 4);
    EXPECT_TRUE(atlas.pages()[0].dirty.empty());

    atlas.BeginFrame();
    atlas.Get(U'a', ty::text::FontStyle::Regular);
    textures.Sync(atlas);
    EXPECT_EQ(textures.uploads().textures, 1) << "no new glyph, nothing sent";

    atlas.Get(U'b', ty::text::FontStyle::Regular);
    textures.Sync(atlas);
    EXPECT_EQ(textures.uploads().textures, 2);
    EXPECT_EQ(textures.uploads().bytes, 32u * 32 * 4 + 6 * 5 * 4);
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
    // Beside the glyph the page is clear.
    const auto clear = TexturePixel(textures.Texture(atlas, letter.page), 30, 30);
    EXPECT_EQ(clear[3], 0);
}

}  // namespace Orvane::Toppleyard::app::testing
