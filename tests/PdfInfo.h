#pragma once
// What a PDF reader makes of a file: poppler's pdfinfo, pdffonts and pdftoppm
// (poppler-utils, which scripts/install-deps installs) run on it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace Orvane::Toppleyard::testing {

// What a command prints (stdout and stderr).
inline std::string CommandOutput(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return "cannot run " + cmd;
    std::array<char, 1024> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    ::pclose(p);
    return out;
}

// pdfinfo's report on the file, or its complaint.
inline std::string PdfInfo(const std::string& path) {
    return CommandOutput("pdfinfo '" + path + "' 2>&1");
}

// pdffonts' table of the fonts the file holds (one line each: name, type, ...).
inline std::string PdfFonts(const std::string& path) {
    return CommandOutput("pdffonts '" + path + "' 2>&1");
}

// One page of the file as poppler's pdftoppm prints it in colour, `dpi` dots an inch.
struct PdfRaster {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // row 0 at the top
    struct Dot {
        int r = 255, g = 255, b = 255;
    };
    Dot At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Dots per millimetre of the print.
    double perMm = 0;
};

// Empty (width 0) when pdftoppm fails. `stem` is where its file goes (STEM.ppm).
inline PdfRaster RasterPage(const std::string& path, int page, int dpi, const std::string& stem) {
    const std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) +
                            " -l " + std::to_string(page) + " -singlefile '" + path + "' '" + stem +
                            "' 2>&1";
    PdfRaster raster;
    if (std::system(cmd.c_str()) != 0) return raster;
    std::ifstream in(stem + ".ppm", std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> raster.width >> raster.height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255) return {};
    raster.rgb.resize(static_cast<std::size_t>(raster.width) *
                      static_cast<std::size_t>(raster.height) * 3);
    in.read(reinterpret_cast<char*>(raster.rgb.data()),
            static_cast<std::streamsize>(raster.rgb.size()));
    if (!in) return {};
    raster.perMm = dpi / 25.4;
    return raster;
}

// The ink in a box of the page (millimetres): the columns that hold dark dots or coloured
// ones, and how many of each.
struct PdfInk {
    int first = -1, last = -1;
    int dark = 0, coloured = 0;
    double widthMm = 0, leftMm = 0, rightMm = 0;
};

inline PdfInk InkIn(const PdfRaster& raster, double x0, double y0, double x1, double y1) {
    PdfInk ink;
    for (int y = static_cast<int>(y0 * raster.perMm); y < static_cast<int>(y1 * raster.perMm);
         ++y) {
        for (int x = static_cast<int>(x0 * raster.perMm); x < static_cast<int>(x1 * raster.perMm);
             ++x) {
            const PdfRaster::Dot d = raster.At(x, y);
            const double luma = 0.299 * d.r + 0.587 * d.g + 0.114 * d.b;
            const int spread = std::max({d.r, d.g, d.b}) - std::min({d.r, d.g, d.b});
            const bool dark = luma < 110 && spread < 40;
            const bool coloured = spread > 90;
            if (!dark && !coloured) continue;
            ink.dark += dark ? 1 : 0;
            ink.coloured += coloured ? 1 : 0;
            if (ink.first < 0 || x < ink.first) ink.first = x;
            if (x > ink.last) ink.last = x;
        }
    }
    if (ink.first >= 0) {
        ink.leftMm = ink.first / raster.perMm;
        ink.rightMm = (ink.last + 1) / raster.perMm;
        ink.widthMm = ink.rightMm - ink.leftMm;
    }
    return ink;
}

// The page count pdfinfo reads; -1 when it reads none.
inline int PdfPages(const std::string& path) {
    const std::string info = PdfInfo(path);
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

}  // namespace Orvane::Toppleyard::testing
