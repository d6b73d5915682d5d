// Our own PDF writer (the web build's) read back by poppler: pages, paper, text, the title,
// pictured characters, and the build plan of a track against cairo's.

#include "platform/pdf/PdfWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "harness/TrackSimulation.h"
#include "platform/Files.h"
#include "platform/pdf/PageWriter.h"
#include "tests/PdfInfo.h"
#include "tracks/TrackPlan.h"

namespace ty::pdf {
namespace {

std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return "cannot run " + command;
    std::array<char, 1024> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    ::pclose(p);
    return out;
}

std::string Written(const TempFolder& folder, const std::string& bytes, const char* name) {
    const std::string path = folder.path() + "/" + name;
    EXPECT_TRUE(WriteFileAtomic(path, bytes).ok());
    return path;
}

PageDocument Sample(PaperSize paper) {
    PageDocument doc;
    doc.title = "Garden – 庭園";
    doc.paper = paper;
    for (int i = 0; i < 3; ++i) {
        Page& page = doc.pages.emplace_back();
        page.Line({10, 10}, {200, 10}, 0.5, {0, 0, 0, 1}, /*dashed=*/i == 1);
        page.Polygon({{20, 20}, {60, 20}, {40, 60}}, {1, 0, 0, 0.5f}, {0, 0, 1, 1}, 0.3);
        page.Clip({0, 0}, 100, 100);
        page.Rectangle({30, 30}, 20, 10, {0, 1, 0, 1});
        page.EndClip();
        page.Text({{105, 150},
                   "Page " + std::to_string(i + 1) + " (café)",
                   6,
                   {0, 0, 0, 1},
                   Align::Centre,
                   true,
                   i == 2,
                   0});
        page.Text({{20, 250}, "Turned \\ (90°)", 4, {0, 0, 0, 1}, Align::Left, false, false, 90});
    }
    return doc;
}

TEST(PdfWriter, PopplerReadsItsPagesPaperTitleAndText) {
    TempFolder folder("ty-pdf");
    for (const auto& [paper, size] :
         {std::pair{kA4, "595.276 x 841.89 pts"}, std::pair{kLetter, "612 x 792 pts"}}) {
        auto bytes = WritePdfBytes(Sample(paper));
        ASSERT_TRUE(bytes.ok()) << bytes.error();
        const std::string path = Written(folder, bytes.value(), "sample.pdf");
        const std::string info = Orvane::Toppleyard::testing::PdfInfo(path);
        EXPECT_EQ(Orvane::Toppleyard::testing::PdfPages(path), 3) << info;
        EXPECT_NE(info.find(size), std::string::npos) << info;
        EXPECT_NE(info.find("Garden – 庭園"), std::string::npos) << info;
        EXPECT_EQ(info.find("Syntax Error"), std::string::npos) << info;
        const std::string text = Shell("pdftotext '" + path + "' -");
        for (const char* words : {"Page 1 (café)", "Page 3 (café)"}) {
            EXPECT_NE(text.find(words), std::string::npos) << words << " in\n" << text;
        }
        // Turned text comes out a word a line.
        std::string turned = Shell("pdftotext -raw '" + path + "' -");
        std::replace(turned.begin(), turned.end(), '\n', ' ');
        EXPECT_NE(turned.find("Turned \\ (90°)"), std::string::npos) << turned;
    }
}

// Helvetica's own widths place centred and right-aligned text: "Page 1" centred on x = 105 mm
// spans as pdftotext's bounding boxes measure it.
TEST(PdfWriter, AlignsTextByHelveticasWidths) {
    EXPECT_NEAR(TextWidthEms("Page", false), (667 + 556 + 556 + 556) / 1000.0, 1e-9);
    EXPECT_NEAR(TextWidthEms("Page", true), (667 + 556 + 611 + 556) / 1000.0, 1e-9);
    TempFolder folder("ty-pdf");
    PageDocument doc;
    doc.pages.emplace_back().Text({{105, 150}, "WWWW", 10, {0, 0, 0, 1}, Align::Centre});
    const std::string path = Written(folder, WritePdfBytes(doc).value(), "centred.pdf");
    const std::string box = Shell("pdftotext -bbox '" + path + "' -");
    const auto at = box.find("xMin=\"");
    ASSERT_NE(at, std::string::npos) << box;
    const double xMin = std::stod(box.substr(at + 6));
    const double xMax = std::stod(box.substr(box.find("xMax=\"") + 6));
    const double centre = 105 * 72 / 25.4;
    EXPECT_NEAR((xMin + xMax) / 2, centre, 0.5) << box;
    EXPECT_NEAR(xMax - xMin, 4 * 0.944 * 10 * 72 / 25.4, 0.5) << box;
}

// A character Helvetica lacks is drawn as its picture from the glyph source, once per
// character however often it is used, and advances the text by the picture's advance;
// without a source it is a '?'.
TEST(PdfWriter, DrawsCharactersTheFontLacksAsPictures) {
    int asked = 0;
    PdfWriterOptions options;
    options.glyphs = [&](char32_t c, bool, int em) -> std::optional<GlyphImage> {
        ++asked;
        if (c != U'庭' && c != U'園') return std::nullopt;
        GlyphImage g;
        g.width = em;
        g.height = em;
        g.baseline = em * 0.8;
        g.advance = em;
        g.coverage.assign(static_cast<std::size_t>(em * em), 255);
        return g;
    };
    PageDocument doc;
    doc.pages.emplace_back().Text({{20, 20}, "庭園 庭園 ☃", 8});
    auto bytes = WritePdfBytes(doc, options);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(asked, 3) << "each character asked for once";
    std::size_t masks = 0;
    for (std::size_t at = 0; (at = bytes.value().find("/ImageMask true", at)) != std::string::npos;
         ++at) {
        ++masks;
    }
    EXPECT_EQ(masks, 2u);
    EXPECT_NEAR(TextWidthEms("庭園", false, options), 2.0, 1e-9);
    EXPECT_NEAR(TextWidthEms("庭☃", false), 2 * 0.556, 1e-9) << "two '?' without a source";
    TempFolder folder("ty-pdf");
    const std::string path = Written(folder, bytes.value(), "pictures.pdf");
    EXPECT_EQ(Orvane::Toppleyard::testing::PdfPages(path), 1)
        << Orvane::Toppleyard::testing::PdfInfo(path);
    EXPECT_EQ(Shell("pdfimages -list '" + path + "'").find("Syntax Error"), std::string::npos);
}

// The plan of a track through our writer has the pages and paper cairo's has, and is smaller.
TEST(PdfWriter, WritesTheBuildPlanAsCairoDoes) {
    using namespace Orvane::Toppleyard;
    PlanTrack track;
    track.name = "Garden";
    track.dominoes = StraightTrack(219).layout;
    track.palette = PlanPalette({{1, 0, 0, 1}, {0, 0, 1, 1}}, {"red", "blue"});
    track.colors.assign(track.dominoes.size(), 0);
    const PlanOptions options;
    const PageDocument doc = DrawPlan(track, LayOutPlan(track, options), options);
    auto ours = WritePdfBytes(doc);
    ASSERT_TRUE(ours.ok());
    TempFolder folder("ty-pdf");
    const std::string ourPath = Written(folder, ours.value(), "ours.pdf");
    const std::string cairoPath = Written(folder, RenderPdf(doc).value(), "cairo.pdf");
    namespace kit = Orvane::Toppleyard::testing;
    EXPECT_EQ(kit::PdfPages(ourPath), kit::PdfPages(cairoPath));
    EXPECT_EQ(kit::PdfPages(ourPath), static_cast<int>(doc.pages.size()));
    const std::string info = kit::PdfInfo(ourPath);
    EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
    EXPECT_NE(Shell("pdftotext '" + ourPath + "' -").find("Garden"), std::string::npos);
    EXPECT_LT(ours.value().size(), std::filesystem::file_size(cairoPath));
}

}  // namespace
}  // namespace ty::pdf
