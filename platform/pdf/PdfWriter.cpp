#include "platform/pdf/PdfWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "platform/Deflate.h"
#include "platform/Utf8.h"

namespace ty::pdf {

namespace {

// Advance widths of the standard Helvetica and Helvetica-Bold, in thousandths of an em, for
// the WinAnsi codes 32-255 (0: no character there). From the metrics of URW's Nimbus Sans,
// drawn to Helvetica's widths.
constexpr std::array<std::uint16_t, 224> kHelveticaWidths = {
    278,  278, 355, 556, 556,  889, 667, 191, 333, 333, 389, 584,  278, 333,  278,  278,  556, 556,
    556,  556, 556, 556, 556,  556, 556, 556, 278, 278, 584, 584,  584, 556,  1015, 667,  667, 722,
    722,  667, 611, 778, 722,  278, 500, 667, 556, 833, 722, 778,  667, 778,  722,  667,  611, 722,
    667,  944, 667, 667, 611,  278, 278, 278, 469, 556, 333, 556,  556, 500,  556,  556,  278, 556,
    556,  222, 222, 500, 222,  833, 556, 556, 556, 556, 333, 500,  278, 556,  500,  722,  500, 500,
    500,  334, 260, 334, 584,  0,   556, 0,   222, 556, 333, 1000, 556, 556,  333,  1000, 667, 333,
    1000, 0,   611, 0,   0,    222, 222, 333, 333, 350, 556, 1000, 333, 1000, 500,  333,  944, 0,
    500,  667, 278, 333, 556,  556, 556, 556, 260, 556, 333, 737,  370, 556,  584,  333,  737, 333,
    400,  584, 333, 333, 333,  556, 537, 278, 333, 333, 365, 556,  834, 834,  834,  611,  667, 667,
    667,  667, 667, 667, 1000, 722, 667, 667, 667, 667, 278, 278,  278, 278,  722,  722,  778, 778,
    778,  778, 778, 584, 778,  722, 722, 722, 722, 667, 667, 611,  556, 556,  556,  556,  556, 556,
    889,  500, 556, 556, 556,  556, 278, 278, 278, 278, 556, 556,  556, 556,  556,  556,  556, 584,
    611,  556, 556, 556, 556,  500, 556, 500,
};
constexpr std::array<std::uint16_t, 224> kHelveticaBoldWidths = {
    278,  333, 474, 556, 556,  889, 722, 238, 333, 333, 389, 584,  278, 333,  278, 278,  556, 556,
    556,  556, 556, 556, 556,  556, 556, 556, 333, 333, 584, 584,  584, 611,  975, 722,  722, 722,
    722,  667, 611, 778, 722,  278, 556, 722, 611, 833, 722, 778,  667, 778,  722, 667,  611, 722,
    667,  944, 667, 667, 611,  333, 278, 333, 584, 556, 333, 556,  611, 556,  611, 556,  333, 611,
    611,  278, 278, 556, 278,  889, 611, 611, 611, 611, 389, 556,  333, 611,  556, 778,  556, 556,
    500,  389, 280, 389, 584,  0,   556, 0,   278, 556, 500, 1000, 556, 556,  333, 1000, 667, 333,
    1000, 0,   611, 0,   0,    278, 278, 500, 500, 350, 556, 1000, 333, 1000, 556, 333,  944, 0,
    500,  667, 278, 333, 556,  556, 556, 556, 280, 556, 333, 737,  370, 556,  584, 333,  737, 333,
    400,  584, 333, 333, 333,  611, 556, 278, 333, 333, 365, 556,  834, 834,  834, 611,  722, 722,
    722,  722, 722, 722, 1000, 722, 667, 667, 667, 667, 278, 278,  278, 278,  722, 722,  778, 778,
    778,  778, 778, 584, 778,  722, 722, 722, 722, 667, 667, 611,  556, 556,  556, 556,  556, 556,
    889,  556, 556, 556, 556,  556, 278, 278, 278, 278, 611, 611,  611, 611,  611, 611,  611, 584,
    611,  611, 611, 611, 611,  556, 611, 556,
};
// The characters of WinAnsi's codes 128-159, which are not Latin-1's.
constexpr std::array<std::pair<char32_t, unsigned char>, 27> kWinAnsiHigh = {
    {{0x20AC, 128}, {0x201A, 130}, {0x0192, 131}, {0x201E, 132}, {0x2026, 133}, {0x2020, 134},
     {0x2021, 135}, {0x02C6, 136}, {0x2030, 137}, {0x0160, 138}, {0x2039, 139}, {0x0152, 140},
     {0x017D, 142}, {0x2018, 145}, {0x2019, 146}, {0x201C, 147}, {0x201D, 148}, {0x2022, 149},
     {0x2013, 150}, {0x2014, 151}, {0x02DC, 152}, {0x2122, 153}, {0x0161, 154}, {0x203A, 155},
     {0x0153, 156}, {0x017E, 158}, {0x0178, 159}}};

constexpr double kPointsPerMm = 72.0 / 25.4;
// Helvetica's cap height, in ems: text set `middle` is centred on it.
constexpr double kCapHeightEms = 0.718;
constexpr double kDashMm[] = {2.0, 1.5};

// The WinAnsi code of a character, or 0 for one the standard fonts do not have.
unsigned char WinAnsi(char32_t c) {
    if ((c >= 32 && c <= 126) || (c >= 160 && c <= 255)) return static_cast<unsigned char>(c);
    for (const auto& [unicode, code] : kWinAnsiHigh) {
        if (unicode == c) return code;
    }
    return 0;
}

double CodeWidthEms(unsigned char code, bool bold) {
    const auto& widths = bold ? kHelveticaBoldWidths : kHelveticaWidths;
    return code >= 32 ? widths[code - 32] / 1000.0 : 0;
}

// The characters of a text, every byte that is not UTF-8 as U+FFFD.
std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        if (!utf8::Next(text, pos, c)) c = U'\uFFFD';
        out.push_back(c);
    }
    return out;
}

// A number for the content stream: at most three decimals, no trailing zeros.
std::string Num(double v) {
    if (!std::isfinite(v)) v = 0;
    std::string s = fmt::format("{:.3f}", v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0" || s.empty()) s = "0";
    return s;
}

std::string Colour(Rgba c, const char* op) {
    return Num(c.r) + " " + Num(c.g) + " " + Num(c.b) + " " + op + "\n";
}

// A text string for the document's information: UTF-16BE with its byte-order mark, in hex.
std::string HexTextString(std::string_view text) {
    std::string out = "<FEFF";
    for (char32_t c : CodePoints(text)) {
        auto unit = [&](std::uint32_t u) { out += fmt::format("{:04X}", u); };
        if (c >= 0x10000) {
            const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
            unit(0xD800 + (v >> 10));
            unit(0xDC00 + (v & 0x3FF));
        } else {
            unit(static_cast<std::uint32_t>(c));
        }
    }
    return out + ">";
}

// What the pages share: the pictured characters and the transparencies used.
class Resources {
public:
    explicit Resources(const PdfWriterOptions& options) : options_(options) {}

    // The name of the picture of `c`, or empty when there is none.
    const GlyphImage* Glyph(char32_t c, bool bold, std::string* name) {
        const auto key = std::make_pair(c, bold);
        auto it = glyphs_.find(key);
        if (it == glyphs_.end()) {
            std::optional<GlyphImage> image;
            if (options_.glyphs) image = options_.glyphs(c, bold, options_.glyphEmPixels);
            if (image && (image->width <= 0 || image->height <= 0 ||
                          image->coverage.size() != static_cast<std::size_t>(image->width) *
                                                        static_cast<std::size_t>(image->height))) {
                image.reset();
            }
            it = glyphs_.emplace(key, Entry{std::move(image), "G" + std::to_string(glyphs_.size())})
                     .first;
        }
        if (!it->second.image) return nullptr;
        if (name) *name = it->second.name;
        return &*it->second.image;
    }

    std::string Alpha(double alpha) {
        const std::string value = Num(alpha);
        auto it = alphas_.find(value);
        if (it == alphas_.end()) {
            it = alphas_.emplace(value, "A" + std::to_string(alphas_.size())).first;
        }
        return it->second;
    }

    struct Entry {
        std::optional<GlyphImage> image;
        std::string name;
    };
    const std::map<std::pair<char32_t, bool>, Entry>& glyphs() const { return glyphs_; }
    const std::map<std::string, std::string>& alphas() const { return alphas_; }
    double emPixels() const { return options_.glyphEmPixels; }

private:
    const PdfWriterOptions& options_;
    std::map<std::pair<char32_t, bool>, Entry> glyphs_;
    std::map<std::string, std::string> alphas_;  // alpha -> name
};

// One page's content stream, in page millimetres with y down.
class PageStream {
public:
    PageStream(Resources& resources, double pageHeightPt) : resources_(resources) {
        out_ = Num(kPointsPerMm) + " 0 0 " + Num(-kPointsPerMm) + " 0 " + Num(pageHeightPt) +
               " cm\n0 j\n";
    }

    void Draw(const LineShape& line) {
        Fill(line.color, true);
        out_ += Num(line.width) + " w\n";
        out_ +=
            line.dashed ? "[" + Num(kDashMm[0]) + " " + Num(kDashMm[1]) + "] 0 d\n" : "[] 0 d\n";
        out_ += Num(line.from.x) + " " + Num(line.from.y) + " m " + Num(line.to.x) + " " +
                Num(line.to.y) + " l S\n";
    }

    void Draw(const PolygonShape& polygon) {
        if (polygon.points.size() < 3) return;
        Fill(polygon.fill, false);
        for (std::size_t i = 0; i < polygon.points.size(); ++i) {
            out_ +=
                Num(polygon.points[i].x) + " " + Num(polygon.points[i].y) + (i ? " l\n" : " m\n");
        }
        if (polygon.outlineWidth <= 0) {
            out_ += "h f\n";
            return;
        }
        // One alpha for both: the outline is drawn with the fill's transparency.
        out_ += Colour(polygon.outline, "RG") + Num(polygon.outlineWidth) + " w\n[] 0 d\nh B\n";
    }

    void Draw(const TextShape& text) {
        if (text.text.empty()) return;
        const std::vector<char32_t> chars = CodePoints(text.text);
        double width = 0;
        for (char32_t c : chars) width += Advance(c, text.bold);
        width *= text.size;
        const double radians = text.degrees * (std::numbers::pi / 180.0);
        const double cs = std::cos(radians), sn = std::sin(radians);
        const std::string matrix = Num(cs) + " " + Num(sn) + " " + Num(sn) + " " + Num(-cs) + " " +
                                   Num(text.at.x) + " " + Num(text.at.y);
        double x = text.align == Align::Centre  ? -width / 2
                   : text.align == Align::Right ? -width
                                                : 0;
        const double y = text.middle ? -kCapHeightEms * text.size / 2 : 0;
        Fill(text.color, false);
        // Runs of characters the font has are text; the others, pictures.
        std::size_t i = 0;
        while (i < chars.size()) {
            std::string run;
            double runWidth = 0;
            for (; i < chars.size(); ++i) {
                unsigned char code = WinAnsi(chars[i]);
                if (!code && resources_.Glyph(chars[i], text.bold, nullptr)) break;
                if (!code) code = '?';
                if (code == '(' || code == ')' || code == '\\') run += '\\';
                run += static_cast<char>(code);
                runWidth += CodeWidthEms(code, text.bold) * text.size;
            }
            if (!run.empty()) {
                out_ += "BT\n" + std::string(text.bold ? "/F2 " : "/F1 ") + Num(text.size) +
                        " Tf\n" + matrix + " Tm\n" + Num(x) + " " + Num(y) + " Td\n(" + run +
                        ") Tj\nET\n";
                x += runWidth;
            }
            for (; i < chars.size() && !WinAnsi(chars[i]); ++i) {
                std::string name;
                const GlyphImage* g = resources_.Glyph(chars[i], text.bold, &name);
                if (!g) break;
                const double s = text.size / resources_.emPixels();
                const double left = x - g->originX * s;
                const double bottom = y + (g->baseline - g->height) * s;
                out_ += "q\n" + matrix + " cm\n" + Num(g->width * s) + " 0 0 " +
                        Num(g->height * s) + " " + Num(left) + " " + Num(bottom) + " cm\n/" + name +
                        " Do\nQ\n";
                x += g->advance * s;
            }
        }
    }

    void Draw(const ClipShape& clip) {
        EndClip();
        if (clip.width <= 0 || clip.height <= 0) return;
        out_ += "q\n" + Num(clip.topLeft.x) + " " + Num(clip.topLeft.y) + " " + Num(clip.width) +
                " " + Num(clip.height) + " re W n\n";
        clipped_ = true;
        alphaBeforeClip_ = alpha_;
    }

    std::string Finish() {
        EndClip();
        return std::move(out_);
    }

private:
    double Advance(char32_t c, bool bold) {
        if (const unsigned char code = WinAnsi(c)) return CodeWidthEms(code, bold);
        if (const GlyphImage* g = resources_.Glyph(c, bold, nullptr)) {
            return g->advance / resources_.emPixels();
        }
        return CodeWidthEms('?', bold);
    }

    // Sets the colour (stroke or fill) and its transparency.
    void Fill(Rgba c, bool stroke) {
        out_ += Colour(c, stroke ? "RG" : "rg");
        const double a = std::clamp(static_cast<double>(c.a), 0.0, 1.0);
        if (Num(a) != Num(alpha_)) {
            out_ += "/" + resources_.Alpha(a) + " gs\n";
            alpha_ = a;
        }
    }

    void EndClip() {
        if (!clipped_) return;
        out_ += "Q\n";
        clipped_ = false;
        alpha_ = alphaBeforeClip_;
    }

    Resources& resources_;
    std::string out_;
    bool clipped_ = false;
    double alpha_ = 1, alphaBeforeClip_ = 1;
};

// The objects of the file, numbered from 1, and the table of where each starts.
class PdfFile {
public:
    PdfFile() { bytes_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }

    int Reserve() {
        offsets_.push_back(0);
        return static_cast<int>(offsets_.size());
    }
    void Object(int number, const std::string& body) {
        offsets_[static_cast<std::size_t>(number - 1)] = bytes_.size();
        bytes_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    void Stream(int number, const std::string& dictionary, const std::string& data) {
        const std::string packed = ZlibCompress(data);
        Object(number, "<< " + dictionary + " /Filter /FlateDecode /Length " +
                           std::to_string(packed.size()) + " >>\nstream\n" + packed +
                           "\nendstream");
    }
    std::string Finish(int root, int info) {
        const std::size_t xref = bytes_.size();
        bytes_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
        for (std::size_t offset : offsets_) bytes_ += fmt::format("{:010d} 00000 n \n", offset);
        bytes_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
                  std::to_string(root) + " 0 R /Info " + std::to_string(info) +
                  " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return std::move(bytes_);
    }

private:
    std::string bytes_;
    std::vector<std::size_t> offsets_;
};

// A picture's coverage as a one-bit stencil, rows padded to whole bytes; 0 paints.
std::string Stencil(const GlyphImage& g) {
    const std::size_t rowBytes = static_cast<std::size_t>((g.width + 7) / 8);
    std::string bits(rowBytes * static_cast<std::size_t>(g.height), '\xFF');
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) +
                                  static_cast<std::size_t>(x);
            if (g.coverage[i] < 128) continue;
            const std::size_t at =
                static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 8);
            bits[at] =
                static_cast<char>(static_cast<unsigned char>(bits[at]) & ~(0x80u >> (x % 8)));
        }
    }
    return bits;
}

}  // namespace

double TextWidthEms(std::string_view text, bool bold, const PdfWriterOptions& options) {
    Resources resources(options);
    double width = 0;
    for (char32_t c : CodePoints(text)) {
        if (const unsigned char code = WinAnsi(c)) {
            width += CodeWidthEms(code, bold);
        } else if (const GlyphImage* g = resources.Glyph(c, bold, nullptr)) {
            width += g->advance / resources.emPixels();
        } else {
            width += CodeWidthEms('?', bold);
        }
    }
    return width;
}

Result<std::string> WritePdfBytes(const PageDocument& document, const PdfWriterOptions& options) {
    if (document.pages.empty()) return Failure{std::string("a document needs a page")};
    if (!(document.paper.width > 0) || !(document.paper.height > 0)) {
        return Failure{std::string("the paper has no size")};
    }
    const double widthPt = document.paper.width * kPointsPerMm;
    const double heightPt = document.paper.height * kPointsPerMm;
    Resources resources(options);
    std::vector<std::string> contents;
    contents.reserve(document.pages.size());
    for (const Page& page : document.pages) {
        PageStream stream(resources, heightPt);
        for (const Shape& shape : page.shapes()) {
            std::visit([&stream](const auto& s) { stream.Draw(s); }, shape);
        }
        contents.push_back(stream.Finish());
    }

    PdfFile file;
    const int catalog = file.Reserve();
    const int pages = file.Reserve();
    const int info = file.Reserve();
    const int regular = file.Reserve();
    const int bold = file.Reserve();
    const int shared = file.Reserve();
    file.Object(
        regular,
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    file.Object(
        bold,
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    std::string xobjects;
    for (const auto& [key, entry] : resources.glyphs()) {
        if (!entry.image) continue;
        const GlyphImage& g = *entry.image;
        const int number = file.Reserve();
        file.Stream(number,
                    "/Type /XObject /Subtype /Image /Width " + std::to_string(g.width) +
                        " /Height " + std::to_string(g.height) +
                        " /ImageMask true /BitsPerComponent 1",
                    Stencil(g));
        xobjects += "/" + entry.name + " " + std::to_string(number) + " 0 R ";
    }
    std::string states;
    for (const auto& [alpha, name] : resources.alphas()) {
        states += "/" + name + " << /Type /ExtGState /ca " + alpha + " /CA " + alpha + " >> ";
    }
    file.Object(shared, "<< /Font << /F1 " + std::to_string(regular) + " 0 R /F2 " +
                            std::to_string(bold) + " 0 R >> /ExtGState << " + states +
                            ">> /XObject << " + xobjects + ">> >>");
    std::string kids;
    for (const std::string& content : contents) {
        const int page = file.Reserve();
        const int stream = file.Reserve();
        file.Object(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /Resources " +
                              std::to_string(shared) + " 0 R /Contents " + std::to_string(stream) +
                              " 0 R >>");
        file.Stream(stream, "", content);
        kids += std::to_string(page) + " 0 R ";
    }
    file.Object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                           std::to_string(document.pages.size()) + " /MediaBox [0 0 " +
                           Num(widthPt) + " " + Num(heightPt) + "] >>");
    file.Object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    file.Object(info, "<< /Title " + HexTextString(document.title) + " /Producer (Toppleyard) >>");
    return file.Finish(catalog, info);
}

}  // namespace ty::pdf
