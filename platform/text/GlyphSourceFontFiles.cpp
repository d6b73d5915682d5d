// A glyph source over font files at fixed paths, read whole and drawn with stb_truetype
// (its TrueType and CFF outlines; no colour bitmaps, so no colour emoji). Under node, the
// web build's command line reads the host's disk but has neither fontconfig nor a canvas:
// this is its source. Each file is read the first time a character is not in the files
// before it.

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <array>
#include <cmath>
#include <fstream>
#include <vector>

#include "platform/text/GlyphSource.h"

namespace ty::text {

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kNoto = "/usr/share/fonts/truetype/noto/";
constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/";

struct FontFile {
    std::string path;
    bool tried = false;
    bool ok = false;
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};

    // Reads and opens the file once; false when it is missing or not a font.
    bool Open() {
        if (tried) return ok;
        tried = true;
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) return false;
        const std::streamoff size = in.tellg();
        if (size <= 0) return false;
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return false;
        // The first face of a collection: Japanese in Noto Sans CJK's.
        const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
        ok = offset >= 0 && stbtt_InitFont(&info, bytes.data(), offset) != 0;
        if (!ok) bytes.clear();
        return ok;
    }
};

class FontFileGlyphSource final : public GlyphSource {
public:
    explicit FontFileGlyphSource(float lineHeight) {
        const std::array<std::array<std::string, 3>, 2> paths = {{
            {std::string(kDejaVu) + "DejaVuSans.ttf", std::string(kNoto) + "NotoSans-Regular.ttf",
             std::string(kNotoCjk) + "NotoSansCJK-Regular.ttc"},
            {std::string(kDejaVu) + "DejaVuSans-Bold.ttf", std::string(kNoto) + "NotoSans-Bold.ttf",
             std::string(kNotoCjk) + "NotoSansCJK-Bold.ttc"},
        }};
        for (std::size_t style = 0; style < 2; ++style) {
            for (const std::string& path : paths[style]) {
                files_[style].emplace_back();
                files_[style].back().path = path;
            }
        }
        line_.height = lineHeight;
        em_ = lineHeight / 1.2f;
        line_.ascent = lineHeight * 0.8f;
        for (FontFile& file : files_[0]) {
            if (!file.Open()) continue;
            int ascent = 0, descent = 0, gap = 0;
            stbtt_GetFontVMetrics(&file.info, &ascent, &descent, &gap);
            if (ascent - descent <= 0) continue;
            const float perUnit = lineHeight / static_cast<float>(ascent - descent);
            em_ = perUnit / stbtt_ScaleForMappingEmToPixels(&file.info, 1.0f);
            line_.ascent = perUnit * static_cast<float>(ascent);
            break;
        }
        line_.em = em_;
    }

    LineMetrics Line() const override { return line_; }

    std::optional<GlyphImage> Draw(char32_t c, FontStyle style, Presentation) override {
        for (FontFile* file : Candidates(style)) {
            if (!file->Open()) continue;
            const int glyph = stbtt_FindGlyphIndex(&file->info, static_cast<int>(c));
            if (glyph == 0) continue;
            const float scale = stbtt_ScaleForMappingEmToPixels(&file->info, em_);
            int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphHMetrics(&file->info, glyph, &advance, &bearing);
            stbtt_GetGlyphBitmapBox(&file->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
            GlyphImage image;
            image.advance = static_cast<float>(advance) * scale;
            image.left = static_cast<float>(x0);
            image.top = static_cast<float>(-y0);
            image.width = std::max(0, x1 - x0);
            image.height = std::max(0, y1 - y0);
            image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 0);
            if (image.width > 0 && image.height > 0) {
                stbtt_MakeGlyphBitmap(&file->info, image.pixels.data(), image.width, image.height,
                                      image.width, scale, scale, glyph);
            }
            return image;
        }
        return std::nullopt;
    }

    std::string Describe() const override {
        return "stb_truetype: DejaVu Sans, Noto Sans, Noto Sans CJK JP from their files";
    }

private:
    // The files of the style, then those of the other style for what they lack.
    std::vector<FontFile*> Candidates(FontStyle style) {
        const auto s = static_cast<std::size_t>(style);
        std::vector<FontFile*> out;
        for (FontFile& f : files_[s]) out.push_back(&f);
        for (FontFile& f : files_[1 - s]) out.push_back(&f);
        return out;
    }

    std::array<std::vector<FontFile>, 2> files_;
    float em_ = 0;
    LineMetrics line_;
};

}  // namespace

std::unique_ptr<GlyphSource> MakeFontFileGlyphSource(float lineHeight) {
    return std::make_unique<FontFileGlyphSource>(lineHeight);
}

}  // namespace ty::text
