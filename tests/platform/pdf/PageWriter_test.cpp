#include "platform/pdf/PageWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/Files.h"
#include "tests/PdfInfo.h"

namespace {

using Orvane::Toppleyard::testing::PdfInfo;
using ty::pdf::Align;
using ty::pdf::PageDocument;

PageDocument ThreePages(ty::pdf::PaperSize paper) {
    PageDocument doc;
    doc.title = "Three pages";
    doc.paper = paper;
    doc.pages.resize(3);
    for (ty::pdf::Page& page : doc.pages) {
        page.Line({10, 10}, {110, 10}, 0.5, {0, 0, 0, 1});
        page.Line({10, 20}, {110, 20}, 0.5, {0, 0, 0, 1}, true);
        page.Rectangle({10, 30}, 50, 20, {0.9f, 0.2f, 0.2f, 1}, {0, 0, 0, 1}, 0.3);
        // The polygon spans x 0 to 80 but the clip only 10 to 40, so it has to be cut on both
        // sides. The clip must end before the text, which lies below it at y 150 and would
        // otherwise be hidden.
        page.Clip({10, 60}, 30, 30);
        page.Polygon({{0, 60}, {80, 60}, {40, 120}}, {0.2f, 0.4f, 0.9f, 1});
        page.EndClip();
        page.Text({.at = {20, 150}, .text = "Größe 10 cm", .size = 5});
        page.Text({.at = {100, 150}, .text = "turned", .degrees = -45});
        // The bytes ff and fe never occur in UTF-8, and e2 82 is a three-byte character without
        // its last byte. The writers must still succeed with such text, since the tests below
        // expect a result and not an error.
        page.Text({.at = {20, 170}, .text = "not UTF-8: \xff\xfe, cut off: \xe2\x82"});
    }
    doc.pages[1].Text({.at = {100, 200},
                       .text = "centred",
                       .align = Align::Centre,
                       .middle = true,
                       .degrees = 30});
    return doc;
}

TEST(PageWriter, ThisBuildWritesPages) {
    EXPECT_TRUE(ty::pdf::CanWritePages());
}

// The file is a PDF that a reader opens, with one page per page at the paper's
// true size (A4: 210 x 297 mm = 595.276 x 841.89 points).
TEST(PageWriter, WritesAPdfAReaderOpensAtTruePaperSize) {
    const struct {
        ty::pdf::PaperSize paper;
        const char* pageSize;
    } cases[] = {{ty::pdf::kA4, "595.276 x 841.89 pts"}, {ty::pdf::kLetter, "612 x 792 pts"}};
    ty::TempFolder folder;
    for (const auto& c : cases) {
        // Both papers use the same path in one folder, so the second write also has to replace an
        // existing file.
        const std::string path = folder.File("three.pdf");
        auto written = ty::pdf::WritePdf(ThreePages(c.paper), path);
        ASSERT_TRUE(written) << written.error();
        const std::string bytes = ty::ReadTextFile(path).value();
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
        // The search starts 16 bytes before the end: the marker has to close the file, with a
        // little room for a line ending after it.
        EXPECT_NE(bytes.find("%%EOF", bytes.size() - 16), std::string::npos);
        const std::string info = PdfInfo(path);
        EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
        EXPECT_NE(info.find(c.pageSize), std::string::npos) << info;
        EXPECT_NE(info.find("Three pages"), std::string::npos) << info;
    }
}

// Printed at 254 dots an inch (10 dots a millimetre, through poppler's
// pdftoppm), a rectangle of 100 x 50 mm at (20, 30) mm covers 1000 x 500 dots
// from dot (200, 300).
TEST(PageWriter, DrawsMillimetresAtTrueSize) {
    PageDocument doc;
    doc.pages.resize(1);
    // No paper is set, so the page size checked below also pins the default to A4.
    doc.pages[0].Rectangle({20, 30}, 100, 50, {0, 0, 0, 1});
    ty::TempFolder folder;
    ASSERT_TRUE(ty::pdf::WritePdf(doc, folder.File("box.pdf")));
    // With -singlefile the tool adds no page number to the output name, which is why box.pgm can
    // be read below. The quotes keep a path with spaces in one piece.
    const std::string cmd = "pdftoppm -r 254 -gray -singlefile '" + folder.File("box.pdf") + "' '" +
                            folder.File("box") + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // A binary PGM: "P5", width, height, maximum, one whitespace, then a byte a dot.
    const std::string pgm = ty::ReadTextFile(folder.File("box.pgm")).value();
    std::istringstream header(pgm);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    header >> magic >> width >> height >> maximum;
    ASSERT_EQ(magic, "P5");
    EXPECT_NEAR(width, 2100, 1);  // the reader rounds the page up to whole dots
    EXPECT_NEAR(height, 2970, 1);
    // Reading the maximum stops in front of the single whitespace that ends the header, so the
    // first dot is one byte further on.
    const auto dots = static_cast<std::size_t>(header.tellg()) + 1;
    ASSERT_EQ(pgm.size(),
              dots + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    auto dark = [&](int x, int y) {
        return static_cast<unsigned char>(pgm[dots + static_cast<std::size_t>(y * width + x)]) <
               128;
    };
    // Walks back against (dx, dy) to the first dark dot, then counts forward to the first light
    // one. From (700, 550) with dx = 1 it backs up to about x = 200 and counts to about 1199,
    // giving 1000.
    auto run = [&](int x, int y, int dx, int dy) {  // dark dots from (x, y) on, and where it starts
        while (x >= 0 && y >= 0 && dark(x - dx, y - dy)) x -= dx, y -= dy;
        int n = 0;
        for (; x < width && y < height && dark(x, y); x += dx, y += dy) ++n;
        return n;
    };
    EXPECT_NEAR(run(700, 550, 1, 0), 1000, 2);  // across the middle
    EXPECT_NEAR(run(700, 550, 0, 1), 500, 2);   // down the middle
    // The corner lies at dot (200, 300). Testing one dot inside and two dots outside leaves room
    // for a blended or rounded edge while still fixing the position, which the run lengths alone
    // do not.
    EXPECT_TRUE(dark(201, 301));
    EXPECT_FALSE(dark(198, 301));
    EXPECT_FALSE(dark(201, 298));
}

// Each character is drawn in the first installed font that has it: Latin in DejaVu Sans,
// Japanese in Noto Sans CJK (embedded in the file), the emoji in its colours; none as the
// box of a font that lacks it.
TEST(PageWriter, DrawsEachCharacterInAnInstalledFontThatHasIt) {
    using Orvane::Toppleyard::testing::InkIn;
    const struct {
        const char* text;
        bool bold;
        const char* font;  // a font pdffonts lists
        double widthEm;    // the ink's width, about
        bool colour;
    } cases[] = {
        {"名前", false, "NotoSansCJKjp-Regular", 2.0, false},
        {"名前", true, "NotoSansCJKjp-Bold", 2.0, false},
        {"Größe", false, "DejaVuSans", 2.95, false},
        {"😀😀", false, nullptr, 2.5, true},
    };
    ty::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PageDocument doc;
        doc.pages.resize(1);
        doc.pages[0].Text({.at = {20, 50}, .text = c.text, .size = 10, .bold = c.bold});
        const std::string path = folder.File("text.pdf");
        ASSERT_TRUE(ty::pdf::WritePdf(doc, path));
        const std::string fonts = Orvane::Toppleyard::testing::PdfFonts(path);
        if (c.font) {
            EXPECT_NE(fonts.find(c.font), std::string::npos) << fonts;
        }
        const auto raster =
            Orvane::Toppleyard::testing::RasterPage(path, 1, 100, folder.File("text"));
        ASSERT_GT(raster.width, 0);
        const auto ink = InkIn(raster, 15, 35, 80, 55);
        EXPECT_NEAR(ink.leftMm, 20, 1.5);
        EXPECT_NEAR(ink.widthMm, c.widthEm * 10, 2.5);
        if (c.colour) {
            EXPECT_GT(ink.coloured, 300);
        } else {
            EXPECT_EQ(ink.coloured, 0);
            EXPECT_GT(ink.dark, 200);
        }
    }
}

// A text of several fonts is centred and aligned by its whole width.
TEST(PageWriter, AlignsATextOfSeveralFontsByItsWholeWidth) {
    using Orvane::Toppleyard::testing::InkIn;
    PageDocument doc;
    doc.pages.resize(1);
    doc.pages[0].Text({.at = {105, 40}, .text = "Ab 名前 😀 cd", .size = 8, .align = Align::Centre});
    doc.pages[0].Text({.at = {150, 80}, .text = "名前 😀 Ab", .size = 8, .align = Align::Right});
    doc.pages[0].Text(
        {.at = {60, 120}, .text = "😀名", .size = 8, .align = Align::Centre, .middle = true});
    ty::TempFolder folder;
    const std::string path = folder.File("aligned.pdf");
    ASSERT_TRUE(ty::pdf::WritePdf(doc, path));
    const auto raster =
        Orvane::Toppleyard::testing::RasterPage(path, 1, 100, folder.File("aligned"));
    ASSERT_GT(raster.width, 0);
    const auto centred = InkIn(raster, 40, 30, 170, 45);
    EXPECT_NEAR((centred.leftMm + centred.rightMm) / 2, 105, 1.0);
    EXPECT_GT(centred.widthMm, 40);
    const auto right = InkIn(raster, 80, 70, 190, 85);
    EXPECT_NEAR(right.rightMm, 150, 1.0);
    // Centred both ways: the ink's middle at the point.
    const auto middle = InkIn(raster, 30, 105, 90, 135);
    EXPECT_NEAR((middle.leftMm + middle.rightMm) / 2, 60, 1.0);
    int top = -1, bottom = -1;
    for (int y = static_cast<int>(105 * raster.perMm); y < static_cast<int>(135 * raster.perMm);
         ++y) {
        if (InkIn(raster, 30, y / raster.perMm, 90, (y + 1) / raster.perMm).first < 0) continue;
        if (top < 0) top = y;
        bottom = y;
    }
    ASSERT_GE(top, 0);
    EXPECT_NEAR((top + bottom + 1) / 2.0 / raster.perMm, 120, 1.0);
}

TEST(PageWriter, WritesOneSvgFilePerPageAtTrueSize) {
    ty::TempFolder folder;
    // Neither level of this path is made here, so the writer has to create both.
    const std::string dir = folder.File("pages/svg");
    auto written = ty::pdf::WriteSvgPages(ThreePages(ty::pdf::kA4), dir, "plan");
    ASSERT_TRUE(written) << written.error();
    ASSERT_EQ(written.value().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Names count from 01 while the vector counts from 0: the first entry is plan-01.svg. The
        // returned paths must be in page order.
        const std::string expected = dir + "/plan-0" + std::to_string(i + 1) + ".svg";
        EXPECT_EQ(written.value()[i], expected);
        const std::string svg = ty::ReadTextFile(expected).value();
        EXPECT_NE(svg.find("<svg"), std::string::npos);
        // 210 mm * 72 / 25.4 = 595.275591 points, and 297 mm gives 841.889764.
        EXPECT_NE(svg.find("width=\"595.275591pt\" height=\"841.889764pt\""), std::string::npos)
            << svg.substr(0, 400);
    }
}

TEST(PageWriter, AFileThatCannotBeWrittenIsAFailureThatSaysWhy) {
    ty::TempFolder folder;
    // A plain file stands where a folder is needed, so nothing can be created beneath it, whatever
    // the user's permissions.
    const std::string blocker = folder.File("file");
    ASSERT_TRUE(ty::WriteFileAtomic(blocker, "x"));
    auto pdf = ty::pdf::WritePdf(ThreePages(ty::pdf::kA4), blocker + "/plan.pdf");
    ASSERT_FALSE(pdf);
    EXPECT_NE(pdf.error().find("plan.pdf"), std::string::npos) << pdf.error();
    auto svg = ty::pdf::WriteSvgPages(ThreePages(ty::pdf::kA4), blocker + "/svg", "plan");
    EXPECT_FALSE(svg);
}

}  // namespace
