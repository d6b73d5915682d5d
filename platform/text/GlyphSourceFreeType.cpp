// The desktop's glyph source: FreeType draws each character from the face the font
// catalog picks for it (FontCatalog.h). Outlines are drawn unhinted, since the interface
// scales every glyph from the atlas' size to the size it shows; colour emoji come from the
// emoji font's bitmaps, scaled to the em of the text fonts.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <cmath>
#include <map>
#include <utility>

#include "platform/text/FontCatalog.h"
#include "platform/text/GlyphSource.h"

namespace ty::text {

namespace {

class FreeTypeGlyphSource final : public GlyphSource {
public:
    explicit FreeTypeGlyphSource(float lineHeight) {
        line_.height = lineHeight;
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
        // The em of the first text font, at which it is lineHeight from ascent to descent,
        // is every font's em.
        em_ = lineHeight / 1.2f;
        line_.ascent = lineHeight * 0.8f;
        for (const FontFace* face : catalog_.Order(FontStyle::Regular)) {
            FT_Face ft = Open(*face);
            if (!ft || !FT_IS_SCALABLE(ft) || ft->ascender - ft->descender <= 0) continue;
            const float unitsPerLine = static_cast<float>(ft->ascender - ft->descender);
            em_ = lineHeight * static_cast<float>(ft->units_per_EM) / unitsPerLine;
            line_.ascent = lineHeight * static_cast<float>(ft->ascender) / unitsPerLine;
            break;
        }
        line_.em = em_;
    }

    ~FreeTypeGlyphSource() override {
        for (auto& [where, face] : faces_) {
            if (face) FT_Done_Face(face);
        }
        if (library_) FT_Done_FreeType(library_);
    }

    LineMetrics Line() const override { return line_; }

    std::optional<GlyphImage> Draw(char32_t c, FontStyle style,
                                   Presentation presentation) override {
        const FontFace* face = catalog_.Find(c, style, presentation);
        if (!face) return std::nullopt;
        FT_Face ft = Open(*face);
        if (!ft) return std::nullopt;
        const FT_UInt index = FT_Get_Char_Index(ft, c);
        if (index == 0) return std::nullopt;
        return face->bitmap ? DrawBitmap(ft, index) : DrawOutline(ft, index, face->embolden);
    }

    std::string Describe() const override {
        std::string out = "FreeType:";
        const char* comma = " ";
        for (const FontFace* face : catalog_.Order(FontStyle::Regular)) {
            out += comma + face->family;
            comma = ", ";
        }
        if (out == "FreeType:") return "FreeType: no fonts found";
        return out + ", then any installed font that has the character";
    }

private:
    FT_Face Open(const FontFace& face) {
        const auto where = std::pair{face.file, face.index};
        if (auto at = faces_.find(where); at != faces_.end()) return at->second;
        FT_Face ft = nullptr;
        if (!library_ || FT_New_Face(library_, face.file.c_str(), face.index, &ft) != 0) {
            ft = nullptr;
        }
        faces_.emplace(where, ft);
        return ft;
    }

    std::optional<GlyphImage> DrawOutline(FT_Face ft, FT_UInt index, bool embolden) {
        if (FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(em_ * 64)), 72, 72) != 0 ||
            FT_Load_Glyph(ft, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
            return std::nullopt;
        }
        FT_GlyphSlot slot = ft->glyph;
        if (embolden) FT_GlyphSlot_Embolden(slot);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return std::nullopt;
        GlyphImage image = FromBitmap(slot->bitmap);
        if (image.width < 0) return std::nullopt;
        image.left = static_cast<float>(slot->bitmap_left);
        image.top = static_cast<float>(slot->bitmap_top);
        // The unhinted advance, unless thickening widened the glyph.
        image.advance = embolden ? static_cast<float>(slot->advance.x) / 64.0f
                                 : static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
        return image;
    }

    std::optional<GlyphImage> DrawBitmap(FT_Face ft, FT_UInt index) {
        if (ft->num_fixed_sizes <= 0) return std::nullopt;
        // The smallest size at least the em, else the largest: scaled down, never up.
        int best = 0;
        for (int i = 0; i < ft->num_fixed_sizes; ++i) {
            const float ppem = static_cast<float>(ft->available_sizes[i].y_ppem) / 64.0f;
            const float bestPpem = static_cast<float>(ft->available_sizes[best].y_ppem) / 64.0f;
            const bool bigEnough = ppem >= em_, bestBigEnough = bestPpem >= em_;
            if ((bigEnough && (!bestBigEnough || ppem < bestPpem)) ||
                (!bigEnough && !bestBigEnough && ppem > bestPpem)) {
                best = i;
            }
        }
        if (FT_Select_Size(ft, best) != 0 || FT_Load_Glyph(ft, index, FT_LOAD_COLOR) != 0) {
            return std::nullopt;
        }
        FT_GlyphSlot slot = ft->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
            FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
            return std::nullopt;
        }
        GlyphImage image = FromBitmap(slot->bitmap);
        if (image.width < 0) return std::nullopt;
        image.left = static_cast<float>(slot->bitmap_left);
        image.top = static_cast<float>(slot->bitmap_top);
        image.advance = static_cast<float>(slot->advance.x) / 64.0f;
        const float ppem = static_cast<float>(ft->size->metrics.y_ppem);
        return ppem > em_ ? Scaled(image, em_ / ppem) : image;
    }

    // The slot's pixels as an image (width -1 for a pixel format this cannot read).
    static GlyphImage FromBitmap(const FT_Bitmap& bitmap) {
        GlyphImage image;
        const auto w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
        const bool colour = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
        if (!colour && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY &&
            bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
            image.width = -1;
            return image;
        }
        image.width = w;
        image.height = h;
        image.colour = colour;
        image.pixels.resize(PixelBytes(w, h, image.Channels()));
        for (int y = 0; y < h; ++y) {
            const unsigned char* row =
                bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            for (int x = 0; x < w; ++x) {
                if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    image.pixels[PixelAt(x, y, w)] = row[x];
                } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                    const bool on = (row[x / 8] >> (7 - x % 8)) & 1;
                    image.pixels[PixelAt(x, y, w)] = on ? 255 : 0;
                } else {
                    // Premultiplied BGRA to straight RGBA.
                    const unsigned char* p = row + x * 4;
                    std::uint8_t* q = &image.pixels[PixelAt(x, y, w, 4)];
                    const int a = p[3];
                    auto straight = [a](int v) {
                        return static_cast<std::uint8_t>(a ? std::min(255, (v * 255 + a / 2) / a)
                                                           : 0);
                    };
                    q[0] = straight(p[2]);
                    q[1] = straight(p[1]);
                    q[2] = straight(p[0]);
                    q[3] = static_cast<std::uint8_t>(a);
                }
            }
        }
        return image;
    }

    FT_Library library_ = nullptr;
    FontCatalog catalog_;
    std::map<std::pair<std::string, int>, FT_Face> faces_;  // by file and index; null: unreadable
    float em_ = 0;
    LineMetrics line_;
};

}  // namespace

std::unique_ptr<GlyphSource> MakeGlyphSource(float lineHeight) {
    return std::make_unique<FreeTypeGlyphSource>(lineHeight);
}

}  // namespace ty::text
