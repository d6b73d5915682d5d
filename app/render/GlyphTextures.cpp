#include "app/render/GlyphTextures.h"

#include <algorithm>

#include "app/render/Gl.h"

namespace Orvane::Toppleyard::app {

GlyphTextures::~GlyphTextures() {
    if (!textures_.empty()) {
        glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    }
}

unsigned GlyphTextures::Texture(const ty::text::GlyphAtlas& atlas, int page) {
    const auto& pages = atlas.pages();
    if (page < 0 || static_cast<std::size_t>(page) >= pages.size()) return 0;
    if (static_cast<std::size_t>(page) >= textures_.size()) {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        while (textures_.size() <= static_cast<std::size_t>(page)) {
            const int size = pages[textures_.size()].size;
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            textures_.push_back(texture);
        }
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    }
    return textures_[static_cast<std::size_t>(page)];
}

void GlyphTextures::Sync(ty::text::GlyphAtlas& atlas) {
    const auto& pages = atlas.pages();
    bool any = false;
    for (const auto& page : pages) any = any || !page.dirty.empty();
    if (!any) return;
    if (!pages.empty()) Texture(atlas, static_cast<int>(pages.size()) - 1);

    GLint bound = 0, alignment = 4, rowLength = 0, skipRows = 0, skipPixels = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const ty::text::AtlasPage& page = pages[i];
        const ty::text::PixelRect r = page.dirty;
        if (r.empty()) continue;
        // The changed rectangle as RGBA rows.
        scratch_.resize(ty::text::PixelBytes(r.w, r.h, 4));
        const int channels = page.Channels();
        for (int y = 0; y < r.h; ++y) {
            const std::uint8_t* from =
                &page.pixels[ty::text::PixelAt(r.x, r.y + y, page.size, channels)];
            std::uint8_t* to = &scratch_[ty::text::PixelAt(0, y, r.w, 4)];
            if (page.colour) {
                std::copy_n(from, r.w * 4, to);
                continue;
            }
            for (int x = 0; x < r.w; ++x) {
                to[x * 4 + 0] = 255;
                to[x * 4 + 1] = 255;
                to[x * 4 + 2] = 255;
                to[x * 4 + 3] = from[x];
            }
        }
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE,
                        scratch_.data());
        atlas.MarkUploaded(static_cast<int>(i));
        ++uploads_.textures;
        uploads_.bytes += scratch_.size();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

}  // namespace Orvane::Toppleyard::app
