#pragma once
// Writes a PageDocument out: the whole document as one PDF, or each page as an
// SVG file, at true scale (a millimetre of page units is a millimetre on paper).
// Files are written atomically (platform/Files.h), each target checked first
// (CheckOutputTarget): nothing is written when one of them may not be replaced. Builds without a
// graphics library to write with (the web build) have the same calls, which fail with a message;
// CanWritePages() tells beforehand. A signal (platform/Interrupt.h) stops the drawing between
// pages with a failure, before the file it draws is written.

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

// The files WriteSvgPages writes for `pages` pages, in page order: page i (from 1) as
// `dir`/`stem`-NN.svg, NN two digits or more, as many as the page count needs.
std::vector<std::string> SvgPagePaths(std::size_t pages, const std::string& dir,
                                      std::string_view stem);

// Writes each page as its file of SvgPagePaths, creating `dir` when missing; returns the
// paths in page order.
Result<std::vector<std::string>> WriteSvgPages(const PageDocument& document, const std::string& dir,
                                               std::string_view stem);

}  // namespace ty::pdf
