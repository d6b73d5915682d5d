#include "platform/pdf/PageWriter.h"

#include <gtest/gtest.h>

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
        page.Clip({10, 60}, 30, 30);
        page.Polygon({{0, 60}, {80, 60}, {40, 120}}, {0.2f, 0.4f, 0.9f, 1});
        page.EndClip();
        page.Text({.at = {20, 150}, .text = "Größe 10 cm", .size = 5});
        page.Text({.at = {100, 150}, .text = "turned", .degrees = -45});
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
        const std::string path = folder.File("three.pdf");
        auto written = ty::pdf::WritePdf(ThreePages(c.paper), path);
        ASSERT_TRUE(written) << written.error();
        const std::string bytes = ty::ReadTextFile(path).value();
        EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
        EXPECT_NE(bytes.find("%%EOF", bytes.size() - 16), std::string::npos);
        const std::string info = PdfInfo(path);
        EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
        EXPECT_NE(info.find(c.pageSize), std::string::npos) << info;
        EXPECT_NE(info.find("Three pages"), std::string::npos) << info;
    }
}

TEST(PageWriter, WritesOneSvgFilePerPageAtTrueSize) {
    ty::TempFolder folder;
    const std::string dir = folder.File("pages/svg");
    auto written = ty::pdf::WriteSvgPages(ThreePages(ty::pdf::kA4), dir, "plan");
    ASSERT_TRUE(written) << written.error();
    ASSERT_EQ(written.value().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string expected = dir + "/plan-0" + std::to_string(i + 1) + ".svg";
        EXPECT_EQ(written.value()[i], expected);
        const std::string svg = ty::ReadTextFile(expected).value();
        EXPECT_NE(svg.find("<svg"), std::string::npos);
        EXPECT_NE(svg.find("width=\"595.275591pt\" height=\"841.889764pt\""), std::string::npos)
            << svg.substr(0, 400);
    }
}

TEST(PageWriter, AFileThatCannotBeWrittenIsAFailureThatSaysWhy) {
    ty::TempFolder folder;
    const std::string blocker = folder.File("file");
    ASSERT_TRUE(ty::WriteFileAtomic(blocker, "x"));
    auto pdf = ty::pdf::WritePdf(ThreePages(ty::pdf::kA4), blocker + "/plan.pdf");
    ASSERT_FALSE(pdf);
    EXPECT_NE(pdf.error().find("plan.pdf"), std::string::npos) << pdf.error();
    auto svg = ty::pdf::WriteSvgPages(ThreePages(ty::pdf::kA4), blocker + "/svg", "plan");
    EXPECT_FALSE(svg);
}

}  // namespace
