// PageWriter.h over cairo: its PDF and SVG surfaces draw in points, so every
// page is scaled from millimetres first.

//
// Text goes in runs of the font the catalog picks for each character
// (platform/text/FontCatalog.h): the same fonts the interface draws a name in. Colour emoji
// are placed as images, drawn by the glyph source: cairo 1.16 fails on a colour bitmap font
// in a PDF or SVG surface.

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <type_traits>
#include <vector>

#include "platform/Files.h"
#include "platform/Interrupt.h"
#include "platform/Utf8.h"
#include "platform/pdf/PageWriter.h"
#include "platform/text/FontCatalog.h"
#include "platform/text/GlyphSource.h"

namespace ty::pdf {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kDashMm[] = {2.0, 1.5};
// The line of the glyph source that draws emoji for the page: an em of about the size of
// the emoji font's bitmaps, so they are placed as drawn.
constexpr float kEmojiLinePixels = 128;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// Collects what a stream surface writes.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    // The closure is Render's `bytes`. Cairo may call this until the surface is finished, so the
    // string has to live at least that long.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void SetColor(cairo_t* cr, Rgba c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void Draw(cairo_t* cr, const LineShape& line) {
    cairo_move_to(cr, line.from.x, line.from.y);
    cairo_line_to(cr, line.to.x, line.to.y);
    cairo_set_line_width(cr, line.width);
    // The dash pattern stays in the context from shape to shape, so it is set for solid lines too:
    // a count of 0 turns dashing off.
    cairo_set_dash(cr, kDashMm, line.dashed ? 2 : 0, 0);
    SetColor(cr, line.color);
    cairo_stroke(cr);
}

void Draw(cairo_t* cr, const PolygonShape& polygon) {
    // Fewer than three points enclose no area; such a polygon is skipped, outline included.
    if (polygon.points.size() < 3) return;
    cairo_move_to(cr, polygon.points[0].x, polygon.points[0].y);
    for (std::size_t i = 1; i < polygon.points.size(); ++i) {
        cairo_line_to(cr, polygon.points[i].x, polygon.points[i].y);
    }
    cairo_close_path(cr);
    SetColor(cr, polygon.fill);
    if (polygon.outlineWidth <= 0) {
        cairo_fill(cr);
        return;
    }
    // Keeps the path for the stroke below, which a plain fill would have consumed. The stroke is
    // centred on the edge, so its inner half covers the fill and its outer half widens the shape.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, polygon.outlineWidth);
    cairo_set_dash(cr, nullptr, 0, 0);
    SetColor(cr, polygon.outline);
    cairo_stroke(cr);
}

// A part of a text in one face: its characters (invisible ones left out) as UTF-8.
struct TextRun {
    const text::FontFace* face = nullptr;  // null: no installed font has them
    std::string utf8;
    std::vector<char32_t> chars;
};

// The faces of a document's text, made as they are first needed.
class PageFonts {
public:
    ~PageFonts() {
        for (auto& [face, font] : fonts_) cairo_font_face_destroy(font);
        if (fallback_) cairo_font_face_destroy(fallback_);
    }

    // The text in runs by face; every byte that is not UTF-8 becomes U+FFFD (cairo
    // refuses such a string, and the whole document with it).
    std::vector<TextRun> Runs(const std::string& text, bool bold) {
        const text::FontStyle style = bold ? text::FontStyle::Bold : text::FontStyle::Regular;
        std::vector<char32_t> chars;
        for (std::size_t pos = 0; pos < text.size();) {
            char32_t c = 0;
            if (!utf8::Next(text, pos, c)) c = U'\uFFFD';
            chars.push_back(c);
        }
        std::vector<TextRun> runs;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const char32_t c = chars[i];
            if (text::IsInvisible(c)) continue;
            const char32_t next = i + 1 < chars.size() ? chars[i + 1] : 0;
            text::Presentation presentation =
                text::DefaultsToEmoji(c) ? text::Presentation::Emoji : text::Presentation::Text;
            if (next == 0xFE0F) presentation = text::Presentation::Emoji;
            if (next == 0xFE0E) presentation = text::Presentation::Text;
            const text::FontFace* face = catalog_.Find(c, style, presentation);
            if (runs.empty() || runs.back().face != face) runs.push_back({face, {}, {}});
            utf8::Append(runs.back().utf8, c);
            runs.back().chars.push_back(c);
        }
        return runs;
    }

    // Cairo's face for a catalog face (the first text font's for none: its box for a
    // character it lacks).
    cairo_font_face_t* Font(const text::FontFace* face, bool bold) {
        if (!face) {
            const auto order =
                catalog_.Order(bold ? text::FontStyle::Bold : text::FontStyle::Regular);
            if (!order.empty() && !order.front()->bitmap) return Font(order.front(), bold);
            if (!fallback_) {
                fallback_ = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                                       CAIRO_FONT_WEIGHT_NORMAL);
            }
            return fallback_;
        }
        if (auto at = fonts_.find(face); at != fonts_.end()) return at->second;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(face->file.c_str()));
        FcPatternAddInteger(pattern, FC_INDEX, face->index);
        FcPatternAddBool(pattern, FC_EMBOLDEN, face->embolden ? FcTrue : FcFalse);
        cairo_font_face_t* font = cairo_ft_font_face_create_for_pattern(pattern);
        FcPatternDestroy(pattern);
        fonts_.emplace(face, font);
        return font;
    }

    // An emoji as an image surface, with the source's glyph metrics (pixels at its em).
    struct Picture {
        SurfacePtr surface;
        text::GlyphImage glyph;
    };
    const Picture* Emoji(char32_t c) {
        if (auto at = pictures_.find(c); at != pictures_.end()) return at->second.get();
        if (!emoji_) emoji_ = text::MakeGlyphSource(kEmojiLinePixels);
        std::unique_ptr<Picture> picture;
        auto glyph = emoji_->Draw(c, text::FontStyle::Regular, text::Presentation::Emoji);
        if (glyph && glyph->colour && glyph->width > 0 && glyph->height > 0) {
            picture = std::make_unique<Picture>();
            picture->surface.reset(
                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, glyph->width, glyph->height));
            cairo_surface_flush(picture->surface.get());
            unsigned char* data = cairo_image_surface_get_data(picture->surface.get());
            const int stride = cairo_image_surface_get_stride(picture->surface.get());
            for (int y = 0; y < glyph->height; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
                for (int x = 0; x < glyph->width; ++x) {
                    const std::uint8_t* p = &glyph->pixels[text::PixelAt(x, y, glyph->width, 4)];
                    // Premultiplied ARGB in a native word, as cairo keeps it.
                    auto pre = [a = p[3]](std::uint8_t v) {
                        return static_cast<std::uint32_t>((v * a + 127) / 255);
                    };
                    row[x] = static_cast<std::uint32_t>(p[3]) << 24 | pre(p[0]) << 16 |
                             pre(p[1]) << 8 | pre(p[2]);
                }
            }
            cairo_surface_mark_dirty(picture->surface.get());
            picture->glyph = std::move(*glyph);
            picture->glyph.pixels.clear();
        }
        return pictures_.emplace(c, std::move(picture)).first->second.get();
    }
    float EmojiEm() const { return emoji_ ? emoji_->Line().em : kEmojiLinePixels; }

private:
    text::FontCatalog catalog_;
    std::map<const text::FontFace*, cairo_font_face_t*> fonts_;
    cairo_font_face_t* fallback_ = nullptr;
    std::unique_ptr<text::GlyphSource> emoji_;
    std::map<char32_t, std::unique_ptr<Picture>> pictures_;
};

// How a run sits on the line at the current size: its advance and ink from the baseline.
struct RunExtents {
    double advance = 0, top = 0, bottom = 0;  // top and bottom: y of the ink, down positive
};

RunExtents Measure(cairo_t* cr, PageFonts& fonts, const TextRun& run, const TextShape& text) {
    RunExtents out;
    if (run.face && run.face->bitmap) {
        const double k = text.size / fonts.EmojiEm();
        bool first = true;
        for (char32_t c : run.chars) {
            const PageFonts::Picture* picture = fonts.Emoji(c);
            if (!picture) continue;
            const text::GlyphImage& g = picture->glyph;
            const double top = -g.top * k, bottom = (static_cast<float>(g.height) - g.top) * k;
            out.top = first ? top : std::min(out.top, top);
            out.bottom = first ? bottom : std::max(out.bottom, bottom);
            out.advance += g.advance * k;
            first = false;
        }
        return out;
    }
    cairo_set_font_face(cr, fonts.Font(run.face, text.bold));
    cairo_set_font_size(cr, text.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, run.utf8.c_str(), &e);
    out.advance = e.x_advance;
    out.top = e.y_bearing;
    out.bottom = e.y_bearing + e.height;
    return out;
}

void Draw(cairo_t* cr, PageFonts& fonts, const TextShape& text) {
    if (text.text.empty()) return;
    const std::vector<TextRun> runs = fonts.Runs(text.text, text.bold);
    if (runs.empty()) return;
    cairo_save(cr);
    std::vector<RunExtents> extents;
    double width = 0, top = 0, bottom = 0;
    bool inked = false;
    for (const TextRun& run : runs) {
        extents.push_back(Measure(cr, fonts, run, text));
        const RunExtents& e = extents.back();
        if (e.bottom > e.top) {
            top = inked ? std::min(top, e.top) : e.top;
            bottom = inked ? std::max(bottom, e.bottom) : e.bottom;
            inked = true;
        }
        width += e.advance;
    }
    cairo_translate(cr, text.at.x, text.at.y);
    cairo_rotate(cr, text.degrees * (std::numbers::pi / 180.0));
    double x = 0;
    if (text.align == Align::Centre) x = -width / 2;
    if (text.align == Align::Right) x = -width;
    const double y = text.middle ? -(top + bottom) / 2 : 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TextRun& run = runs[i];
        if (run.face && run.face->bitmap) {
            const double k = text.size / fonts.EmojiEm();
            double pen = x;
            for (char32_t c : run.chars) {
                const PageFonts::Picture* picture = fonts.Emoji(c);
                if (!picture) continue;
                const text::GlyphImage& g = picture->glyph;
                cairo_save(cr);
                cairo_translate(cr, pen + g.left * k, y - g.top * k);
                cairo_scale(cr, k, k);
                cairo_set_source_surface(cr, picture->surface.get(), 0, 0);
                cairo_paint_with_alpha(cr, text.color.a);
                cairo_restore(cr);
                pen += g.advance * k;
            }
        } else {
            cairo_set_font_face(cr, fonts.Font(run.face, text.bold));
            cairo_set_font_size(cr, text.size);
            cairo_move_to(cr, x, y);
            SetColor(cr, text.color);
            cairo_show_text(cr, run.utf8.c_str());
        }
        x += extents[i].advance;
    }
    cairo_restore(cr);
}

void Draw(cairo_t* cr, const ClipShape& clip) {
    // Cairo can only narrow a clip by intersecting it, so the old one is dropped first. Clips
    // therefore replace one another and do not nest, and an empty one leaves the page unclipped.
    cairo_reset_clip(cr);
    if (clip.width <= 0 || clip.height <= 0) return;
    cairo_rectangle(cr, clip.topLeft.x, clip.topLeft.y, clip.width, clip.height);
    cairo_clip(cr);
}

void DrawPage(cairo_t* cr, PageFonts& fonts, const Page& page) {
    cairo_save(cr);
    cairo_scale(cr, kPointsPerMm, kPointsPerMm);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    for (const Shape& shape : page.shapes()) {
        std::visit(
            [cr, &fonts](const auto& s) {
                if constexpr (std::is_same_v<std::decay_t<decltype(s)>, TextShape>) {
                    Draw(cr, fonts, s);
                } else {
                    Draw(cr, s);
                }
            },
            shape);
    }
    cairo_restore(cr);
    cairo_show_page(cr);
}

enum class Format { Pdf, Svg };

// The pages drawn on one surface of the format, as the bytes of its file.
Result<std::string> Render(Format format, const PageDocument& document, std::size_t first,
                           std::size_t count) {
    std::string bytes;
    const double w = document.paper.width * kPointsPerMm;
    const double h = document.paper.height * kPointsPerMm;
    SurfacePtr surface(format == Format::Pdf
                           ? cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, w, h)
                           : cairo_svg_surface_create_for_stream(AppendBytes, &bytes, w, h));
    if (format == Format::Pdf) {
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                       document.title.c_str());
    }
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    {
        PageFonts fonts;
        ContextPtr cr(cairo_create(surface.get()));
        // A large plan takes a while: a signal stops it between pages.
        for (std::size_t i = first; i < first + count && !Interrupted(); ++i) {
            DrawPage(cr.get(), fonts, document.pages[i]);
        }
        status = cairo_status(cr.get());
    }
    cairo_surface_finish(surface.get());
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
    surface.reset();  // a finished surface writes nothing more into `bytes`
    if (Interrupted()) return Failure{"interrupted"};
    if (status != CAIRO_STATUS_SUCCESS) {
        return Failure{std::string("cannot draw the pages: ") + cairo_status_to_string(status)};
    }
    return bytes;
}

}  // namespace

bool CanWritePages() {
    return true;
}

Result<std::string> RenderPdf(const PageDocument& document) {
    return Render(Format::Pdf, document, 0, document.pages.size());
}

Result<void> WritePdf(const PageDocument& document, const std::string& path) {
    // Refused before the pages are drawn, which takes a while for a large plan.
    if (auto target = CheckOutputTarget(path); !target) return target;
    auto bytes = RenderPdf(document);
    if (!bytes) return Failure{bytes.error()};
    return WriteFileAtomic(path, bytes.value());
}

Result<std::vector<std::string>> WriteSvgPages(const PageDocument& document, const std::string& dir,
                                               std::string_view stem) {
    std::vector<std::string> paths = SvgPagePaths(document.pages.size(), dir, stem);
    for (const std::string& path : paths) {
        if (auto target = CheckOutputTarget(path); !target) return Failure{target.error()};
    }
    auto made = EnsureDirectory(dir);
    if (!made) return Failure{made.error()};
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        if (Interrupted()) return Failure{"interrupted"};
        auto bytes = Render(Format::Svg, document, i, 1);
        if (!bytes) return Failure{bytes.error()};
        auto written = WriteFileAtomic(paths[i], bytes.value());
        if (!written) return Failure{written.error()};
    }
    return paths;
}

}  // namespace ty::pdf
