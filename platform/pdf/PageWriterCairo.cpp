// PageWriter.h over cairo: its PDF and SVG surfaces draw in points, so every
// page is scaled from millimetres first.

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <memory>
#include <numbers>

#include "platform/Files.h"
#include "platform/Utf8.h"
#include "platform/pdf/PageWriter.h"

#if defined(__SANITIZE_ADDRESS__)
// Cairo finds its fonts through fontconfig, whose configuration and caches are
// made once and kept for the life of the process; the leak check at exit would
// report them in every program that writes a page.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace ty::pdf {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr const char* kFont = "DejaVu Sans";
constexpr double kDashMm[] = {2.0, 1.5};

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
    cairo_set_dash(cr, kDashMm, line.dashed ? 2 : 0, 0);
    SetColor(cr, line.color);
    cairo_stroke(cr);
}

void Draw(cairo_t* cr, const PolygonShape& polygon) {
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
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, polygon.outlineWidth);
    cairo_set_dash(cr, nullptr, 0, 0);
    SetColor(cr, polygon.outline);
    cairo_stroke(cr);
}

// The text with every byte that is not UTF-8 as U+FFFD: cairo refuses such a
// string, and the whole document with it.
std::string DrawableText(const std::string& text) {
    if (utf8::IsValid(text)) return text;
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        if (!utf8::Next(text, pos, c)) c = U'\uFFFD';
        utf8::Append(out, c);
    }
    return out;
}

void Draw(cairo_t* cr, const TextShape& text) {
    if (text.text.empty()) return;
    const std::string shown = DrawableText(text.text);
    cairo_save(cr);
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                           text.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, text.size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, shown.c_str(), &extents);
    cairo_translate(cr, text.at.x, text.at.y);
    cairo_rotate(cr, text.degrees * (std::numbers::pi / 180.0));
    double x = 0;
    if (text.align == Align::Centre) x = -extents.x_advance / 2;
    if (text.align == Align::Right) x = -extents.x_advance;
    const double y = text.middle ? -(extents.y_bearing + extents.height / 2) : 0;
    cairo_move_to(cr, x, y);
    SetColor(cr, text.color);
    cairo_show_text(cr, shown.c_str());
    cairo_restore(cr);
}

void Draw(cairo_t* cr, const ClipShape& clip) {
    cairo_reset_clip(cr);
    if (clip.width <= 0 || clip.height <= 0) return;
    cairo_rectangle(cr, clip.topLeft.x, clip.topLeft.y, clip.width, clip.height);
    cairo_clip(cr);
}

void DrawPage(cairo_t* cr, const Page& page) {
    cairo_save(cr);
    cairo_scale(cr, kPointsPerMm, kPointsPerMm);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    for (const Shape& shape : page.shapes()) {
        std::visit([cr](const auto& s) { Draw(cr, s); }, shape);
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
        ContextPtr cr(cairo_create(surface.get()));
        for (std::size_t i = first; i < first + count; ++i) DrawPage(cr.get(), document.pages[i]);
        status = cairo_status(cr.get());
    }
    cairo_surface_finish(surface.get());
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
    surface.reset();  // a finished surface writes nothing more into `bytes`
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
        auto bytes = Render(Format::Svg, document, i, 1);
        if (!bytes) return Failure{bytes.error()};
        auto written = WriteFileAtomic(paths[i], bytes.value());
        if (!written) return Failure{written.error()};
    }
    return paths;
}

}  // namespace ty::pdf
