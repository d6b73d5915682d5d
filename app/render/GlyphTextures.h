#pragma once
// The glyph atlas' pages as OpenGL textures (RGBA8, coverage pages as white with the
// coverage in alpha, so the interface's shader draws both kinds alike). A page's texture is
// made when the page first shows up; after that only the part of the page that changed
// since the last upload is sent, and nothing at all in a frame that drew no new glyph.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/text/GlyphAtlas.h"

namespace Orvane::Toppleyard::app {

struct GlyphUploads {
    int textures = 0;       // textures sent to (made or updated), all told
    std::size_t bytes = 0;  // pixels sent, all told
};

class GlyphTextures {
public:
    GlyphTextures() = default;
    // Needs the context the textures were made in to be current.
    ~GlyphTextures();
    GlyphTextures(const GlyphTextures&) = delete;
    GlyphTextures& operator=(const GlyphTextures&) = delete;

    // Brings the textures up to date with the atlas' pages and marks them uploaded. Needs a
    // current context; leaves the bound texture and the unpack state as it found them.
    void Sync(ty::text::GlyphAtlas& atlas);
    // The texture of a page, made (still without its pixels, which Sync sends) when the
    // page is new. Needs a current context.
    unsigned Texture(const ty::text::GlyphAtlas& atlas, int page);
    const GlyphUploads& uploads() const { return uploads_; }

private:
    std::vector<unsigned> textures_;
    std::vector<std::uint8_t> scratch_;
    GlyphUploads uploads_;
};

}  // namespace Orvane::Toppleyard::app
