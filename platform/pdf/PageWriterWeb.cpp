// PageWriter.h for the web build, which has no cairo: PDF through our own writer
// (PdfWriter.h), characters Helvetica lacks drawn by the browser's own text rendering into a
// canvas, as the interface's are. SVG pages are the desktop's.
//
// The JavaScript in EM_JS compares with == and != (clang-format would split === in two) and
// quotes with " (the preprocessor reads it first).

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "platform/Files.h"
#include "platform/pdf/PageWriter.h"
#include "platform/pdf/PdfWriter.h"

namespace {

// Draws one character white on a transparent canvas at an em of `em` pixels and hands back
// its coverage (malloc'd, width * height bytes; the caller frees it) with info[0..4]: width,
// height, origin x, baseline (pixels from the top) and advance. 0 without a canvas (node) or
// for a character that draws nothing.
EM_JS(unsigned char*, ty_pdf_glyph, (int codepoint, int bold, int em, int* info), {
    if (typeof document == "undefined" && typeof OffscreenCanvas == "undefined") return 0;
    var canvas = typeof OffscreenCanvas != "undefined" ? new OffscreenCanvas(1, 1)
                                                       : document.createElement("canvas");
    var context = canvas.getContext("2d");
    if (!context) return 0;
    var font = (bold ? "bold " : "") + em + "px sans-serif";
    var text = String.fromCodePoint(codepoint);
    context.font = font;
    var m = context.measureText(text);
    var left = Math.ceil(m.actualBoundingBoxLeft || 0) + 1;
    var ascent = Math.ceil(m.actualBoundingBoxAscent || em) + 1;
    var width = left + Math.ceil(m.actualBoundingBoxRight || m.width) + 1;
    var height = ascent + Math.ceil(m.actualBoundingBoxDescent || 0) + 1;
    if (width <= 2 || height <= 2) return 0;
    canvas.width = width;
    canvas.height = height;
    context.font = font;
    context.fillStyle = "#fff";
    context.fillText(text, left, ascent);
    var pixels = context.getImageData(0, 0, width, height).data;
    var out = _malloc(width * height);
    for (var i = 0; i < width * height; ++i) HEAPU8[out + i] = pixels[4 * i + 3];
    HEAP32[(info >> 2) + 0] = width;
    HEAP32[(info >> 2) + 1] = height;
    HEAP32[(info >> 2) + 2] = left;
    HEAP32[(info >> 2) + 3] = ascent;
    HEAP32[(info >> 2) + 4] = Math.round(m.width);
    return out;
});

std::optional<ty::pdf::GlyphImage> BrowserGlyph(char32_t c, bool bold, int emPixels) {
    int info[5] = {};
    unsigned char* coverage = ty_pdf_glyph(static_cast<int>(c), bold ? 1 : 0, emPixels, info);
    if (!coverage) return std::nullopt;
    ty::pdf::GlyphImage g;
    g.width = info[0];
    g.height = info[1];
    g.originX = info[2];
    g.baseline = info[3];
    g.advance = info[4];
    g.coverage.assign(coverage, coverage + static_cast<std::size_t>(g.width) *
                                               static_cast<std::size_t>(g.height));
    std::free(coverage);
    return g;
}

}  // namespace

namespace ty::pdf {

bool CanWritePages() {
    return true;
}

Result<std::string> RenderPdf(const PageDocument& document) {
    PdfWriterOptions options;
    options.glyphs = BrowserGlyph;
    return WritePdfBytes(document, options);
}

Result<void> WritePdf(const PageDocument& document, const std::string& path) {
    if (auto target = CheckOutputTarget(path); !target) return target;
    auto bytes = RenderPdf(document);
    if (!bytes) return Failure{bytes.error()};
    return WriteFileAtomic(path, bytes.value());
}

Result<std::vector<std::string>> WriteSvgPages(const PageDocument&, const std::string&,
                                               std::string_view) {
    return Failure{std::string("this build writes no SVG pages; the desktop's does")};
}

}  // namespace ty::pdf
