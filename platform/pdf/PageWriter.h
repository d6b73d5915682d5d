#pragma once
// Writes a PageDocument out: the whole document as one PDF, or each page as an
// SVG file, at true scale (a millimetre of page units is a millimetre on paper).
// Files are written atomically (platform/Files.h). Builds without a graphics
// library to write with (the web build) have the same calls, which fail with a
// message; CanWritePages() tells beforehand.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "platform/pdf/PageDocument.h"

namespace ty::pdf {

// True when this build can write PDF and SVG.
bool CanWritePages();

// The document as the bytes of a PDF file, one PDF page per page.
Result<std::string> RenderPdf(const PageDocument& document);
Result<void> WritePdf(const PageDocument& document, const std::string& path);

// Writes page i (from 1) as `dir`/`stem`-NN.svg (NN two digits or more, as many
// as the page count needs), creating `dir` when missing; returns the paths in
// page order.
Result<std::vector<std::string>> WriteSvgPages(const PageDocument& document, const std::string& dir,
                                               std::string_view stem);

}  // namespace ty::pdf
