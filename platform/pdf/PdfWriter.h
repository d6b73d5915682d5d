#pragma once
// Our own PDF writer of a PageDocument, small enough for the web build (which has no cairo):
// lines, filled and outlined polygons, clips and text, every page's drawing one compressed
// content stream (our own DEFLATE, platform/Deflate.h).
//
// Text is set in the PDF's standard Helvetica and Helvetica-Bold, which every PDF reader has,
// so nothing is embedded: that covers the WinAnsi characters (Latin-1 and a few more). A
// character outside them is drawn as a picture of it from `glyphs` when given (the browser
// draws it, as it draws the interface's text), else as '?'.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "platform/pdf/PageDocument.h"

namespace ty::pdf {

// A picture of one character: coverage 0-255 a pixel, rows from the top. Its origin (the
// left end of its baseline) lies `originX` pixels right of the picture's left edge and
// `baseline` pixels below its top; the next character starts `advance` pixels right of the
// origin. Drawn for an em of the size asked for.
struct GlyphImage {
    int width = 0, height = 0;
    double originX = 0, baseline = 0, advance = 0;
    std::vector<std::uint8_t> coverage;  // width * height
};

// The picture of `c` at an em of `emPixels` pixels, bold or not; nullopt when there is none.
using GlyphSource = std::function<std::optional<GlyphImage>(char32_t c, bool bold, int emPixels)>;

struct PdfWriterOptions {
    GlyphSource glyphs;
    int glyphEmPixels = 96;  // how finely a pictured character is drawn: an em in pixels
};

// The document as a PDF file: one page per page, each `paper` in size.
Result<std::string> WritePdfBytes(const PageDocument& document,
                                  const PdfWriterOptions& options = {});

// The width of `text` in ems of the standard font (a character it cannot show counts as its
// picture's advance, or as '?').
double TextWidthEms(std::string_view text, bool bold, const PdfWriterOptions& options = {});

}  // namespace ty::pdf
