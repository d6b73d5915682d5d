#include "tracks/TrackPlan.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <random>

#include "platform/Files.h"
#include "platform/pdf/PageWriter.h"

namespace Orvane::Toppleyard {

namespace {

using ty::pdf::Align;
using ty::pdf::Page;
using ty::pdf::Point;
using ty::pdf::TextShape;

constexpr double kMmPerMetre = 1000.0;
// Lengths here and in the drawing code below are millimetres on paper, which on a tile page are
// also millimetres on the floor.
constexpr double kMargin = 10;       // unprinted edge of the sheet
constexpr double kHeader = 16;       // header band under the top margin
constexpr double kFooter = 18;       // scale-bar band above the bottom margin
constexpr double kArrowLength = 45;  // the start arrow, behind the first domino
constexpr double kExtentMargin = 5;  // around everything drawn
// Numbers inside a footprint: at most this em size, at least the legible one.
constexpr double kNumberSize = 3.5;
constexpr double kMinNumberSize = 2.0;
// DejaVu Sans: a digit's advance and its height, in ems.
constexpr double kDigitAdvance = 0.64;
constexpr double kDigitHeight = 0.73;
constexpr double kNumberPadding = 1.0;  // between a number and its footprint's edge
constexpr double kMarkSize = 8;         // an alignment cross, end to end
constexpr double kFar = 1e300;          // beyond any extent, to start a minimum or maximum

const Rgba kInk{0.1f, 0.1f, 0.12f, 1};
const Rgba kGrey{0.45f, 0.45f, 0.5f, 1};
const Rgba kOverlapTint{0.92f, 0.93f, 0.95f, 1};
const Rgba kStartColor{0.85f, 0.1f, 0.1f, 1};
const Rgba kWhite{1, 1, 1, 1};
// With alpha 0 as its fill, a shape shows its outline alone.
const Rgba kNone{0, 0, 0, 0};
// Stands in for a colour index outside the palette, -1 included.
const Rgba kUnknownColor{0.6f, 0.6f, 0.6f, 1};

// The four neighbours of a tile in the grid.
struct Side {
    const char* name;
    int32_t dc, dr;  // column and row step
};
// Exactly one of dc and dr is non-zero in each entry; the tile page relies on this to tell upright
// strips from level ones.
constexpr Side kSides[] = {{"left", -1, 0}, {"right", 1, 0}, {"above", 0, -1}, {"below", 0, 1}};

// The defaults are the axes of an unrotated domino, and are kept when a domino's forward direction
// has no part along the floor.
struct Axes {
    Point forward{0, 1};  // the domino's +z in plan space, unit
    Point right{-1, 0};   // its +x
};

// A board direction or point (x, z) in plan space: the board seen from above
// with +z down the page, so +x, to the right of a viewer facing +z, points to
// the page's left. Keeping x would print the track's mirror image.
Point PlanOf(double x, double z) {
    return {-x, z};
}

// Rotates the board's forward direction by the domino's rotation, drops its height and scales the
// rest to length 1, so a tilted domino still gets unit axes on the floor.
Axes AxesOf(const Domino& d) {
    const Vec3 f = ty::Rotate(d.r, Vec3::Forward());
    const double len = std::hypot(f.x, f.z);
    Axes a;
    // A forward direction pointing straight up or down has almost no length on the floor; dividing
    // by it would give a meaningless direction.
    if (len > 1e-6) a.forward = PlanOf(f.x / len, f.z / len);
    // Board +z turned to +x about up, as it shows in plan space.
    a.right = {-a.forward.y, a.forward.x};
    return a;
}

Point CentreOf(const Domino& d) {
    return PlanOf(d.p.x * kMmPerMetre, d.p.z * kMmPerMetre);
}

Point Offset(Point p, Point dir, double by) {
    return {p.x + dir.x * by, p.y + dir.y * by};
}

// How far behind the first domino the start arrow begins.
Point ArrowTail(const PlanTrack& track) {
    const Domino& first = track.dominoes.front();
    const Axes a = AxesOf(first);
    // Half the domino, a 2 mm gap, then the arrow: a domino 10 mm thick puts the tail 5 + 2 + 45 =
    // 52 mm behind its centre.
    const double behind = track.size.thickness * kMmPerMetre / 2 + 2 + kArrowLength;
    return Offset(CentreOf(first), a.forward, -behind);
}

// An estimate from the number of digits: 128 at size 3.5 takes 3 * 0.64 * 3.5 = 6.72 mm.
double DigitsWidth(int32_t number, double size) {
    return static_cast<double>(std::to_string(number).size()) * kDigitAdvance * size;
}

// Degrees on the page of a direction, turned to read left to right.
double ReadingDegrees(Point dir) {
    double degrees = std::atan2(dir.y, dir.x) * 180.0 / std::numbers::pi;
    if (degrees > 90) degrees -= 180;
    if (degrees <= -90) degrees += 180;
    return degrees;
}

// Weighs the channels by how bright they look. Pure red gives 0.299 and counts as dark, so its
// number is white; yellow gives 0.886 and gets an ink number.
bool IsDark(Rgba c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b < 0.55f;
}

// Counts as spreadsheets do, with no zero digit: 0 is A, 25 is Z, 26 is AA. Column 27 starts at c
// = 28, gives B, goes on with c = 1 and gives A, hence AB. The last letter comes out first, so
// each one goes in at the front.
std::string ColumnName(int32_t column) {
    std::string name;
    for (int32_t c = column + 1; c > 0; c = (c - 1) / 26) {
        name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    }
    return name;
}

std::string Metres(double mm) {
    return fmt::format("{:.2f} m", mm / kMmPerMetre);
}

// Colours may be fewer than dominoes or point outside the palette; both cases give grey rather
// than a read out of range.
Rgba ColorOf(const PlanTrack& track, std::size_t i) {
    if (i >= track.colors.size()) return kUnknownColor;
    const int32_t c = track.colors[i];
    if (c < 0 || c >= static_cast<int32_t>(track.palette.size())) return kUnknownColor;
    return track.palette[static_cast<std::size_t>(c)].rgba;
}

// ---- drawing helpers ----

void Text(Page& page, Point at, std::string text, double size, Align align = Align::Left,
          bool bold = false, Rgba color = kInk) {
    TextShape t;
    t.at = at;
    t.text = std::move(text);
    t.size = size;
    t.align = align;
    t.bold = bold;
    t.color = color;
    page.Text(std::move(t));
}

// A bar of ten centimetre blocks, black and white in turn, and what it is for.
void ScaleBar(Page& page, const ty::pdf::PaperSize& paper) {
    // The bar and its texts have to fit the footer band: the lowest baseline is 4 + 9.5 = 13.5 mm
    // into its 18 mm.
    const double top = paper.height - kMargin - kFooter + 4;
    const double left = kMargin;
    for (int cm = 0; cm < 10; ++cm) {
        page.Rectangle({left + cm * 10.0, top}, 10, 4, cm % 2 ? kWhite : kInk, kInk, 0.2);
    }
    Text(page, {left, top - 1}, "0", 2.5);
    Text(page, {left + 100, top - 1}, "10 cm", 2.5, Align::Centre);
    Text(page, {left + 104, top + 3.5}, "This bar must measure 10 cm.", 3.2, Align::Left, true);
    Text(page, {left, top + 9.5},
         "If it does not, print again at 100 % (actual size; no \"fit to page\").", 3);
}

void Arrow(Page& page, Point from, Point to, double width, Rgba color) {
    const double len = std::hypot(to.x - from.x, to.y - from.y);
    // Two equal points give no direction and would divide by zero below.
    if (len <= 0) return;
    const Point dir{(to.x - from.x) / len, (to.y - from.y) / len};
    const Point side{-dir.y, dir.x};
    // The head is six line widths long, 4.8 mm for a 0.8 mm line, but never longer than the arrow
    // itself.
    const double head = std::min(len, width * 6);
    const Point base = Offset(to, dir, -head);
    // The shaft stops at the base of the head, so its blunt end does not widen the tip.
    page.Line(from, base, width, color);
    page.Polygon({to, Offset(base, side, head / 2), Offset(base, side, -head / 2)}, color);
}

void Cross(Page& page, Point at) {
    const double h = kMarkSize / 2;
    page.Line({at.x - h, at.y}, {at.x + h, at.y}, 0.25, kInk);
    page.Line({at.x, at.y - h}, {at.x, at.y + h}, 0.25, kInk);
    std::vector<Point> circle;
    for (int i = 0; i < 24; ++i) {
        // The circle is drawn as 24 straight sides, 15 degrees apart; its 2.5 mm radius leaves the
        // 4 mm arms sticking out.
        const double a = i * 2 * std::numbers::pi / 24;
        circle.push_back({at.x + 2.5 * std::cos(a), at.y + 2.5 * std::sin(a)});
    }
    page.Polygon(std::move(circle), kNone, kInk, 0.25);
}

// Board millimetres to the page of one tile.
struct TileView {
    double boardLeft, boardTop;
    PlanFrame frame;
    Point operator()(Point board) const {
        return {frame.left + board.x - boardLeft, frame.top + board.y - boardTop};
    }
};

// Index i must be valid in both the track and the layout, and the layout must have been made from
// this track.
void DrawDomino(Page& page, const PlanTrack& track, const PlanLayout& layout, std::size_t i,
                const TileView& view) {
    const PlanLayout::Footprint& f = layout.footprints[i];
    const Rgba color = ColorOf(track, i);
    const bool first = i == 0;
    page.Polygon({view(f[0]), view(f[1]), view(f[2]), view(f[3])}, color,
                 first ? kStartColor : kInk, first ? 0.6 : 0.2);
    // The outline is drawn before this check, so an unnumbered domino still gets its footprint.
    if (!layout.numbered[i]) return;
    const Domino& d = track.dominoes[i];
    const Axes a = AxesOf(d);
    TextShape t;
    t.text = std::to_string(i + 1);
    // The number reads along the domino's width, its longer way to run when the domino is wider
    // than thick.
    t.degrees = ReadingDegrees(a.right);
    t.middle = true;
    if (layout.numberInside[i]) {
        t.at = view(CentreOf(d));
        t.size = layout.numberSize;
        t.align = Align::Centre;
        t.color = IsDark(color) ? kWhite : kInk;
    } else {
        // Beside the footprint, off its right-hand end.
        const double out = track.size.width * kMmPerMetre / 2 + kNumberPadding;
        // Keeps the number running away from the footprint once ReadingDegrees has turned it. With
        // right at (-1, 0), 180 degrees reads as 0, so the text has to end at the anchor and
        // extend to the page's left.
        const bool flipped = std::abs(std::atan2(a.right.y, a.right.x)) > std::numbers::pi / 2;
        t.at = view(Offset(CentreOf(d), a.right, out));
        t.size = kNumberSize;
        t.align = flipped ? Align::Right : Align::Left;
        t.color = kInk;
    }
    page.Text(std::move(t));
}

void DrawStart(Page& page, const PlanTrack& track, const TileView& view) {
    const Domino& first = track.dominoes.front();
    const Axes a = AxesOf(first);
    const Point tail = ArrowTail(track);
    // The tip stops 2 mm short of the first footprint's rear edge, matching the gap in ArrowTail,
    // so the arrow is kArrowLength long.
    const Point tip =
        Offset(CentreOf(first), a.forward, -(track.size.thickness * kMmPerMetre / 2 + 2));
    Arrow(page, view(tail), view(tip), 0.8, kStartColor);
    // Along the arrow, over its middle as the text reads.
    TextShape label;
    label.text = "START: knock 1 this way";
    label.size = 3;
    label.bold = true;
    label.color = kStartColor;
    label.middle = true;
    label.align = Align::Centre;
    label.degrees = ReadingDegrees(a.forward);
    const double turn = label.degrees * std::numbers::pi / 180.0;
    // Page y grows downwards, so text at 0 degrees has its upper side at (0, -1); at 90 degrees it
    // is at (1, 0).
    const Point up{std::sin(turn), -std::cos(turn)};
    const Point middle{(tail.x + tip.x) / 2, (tail.y + tip.y) / 2};
    // 3.5 mm off the shaft's line keeps the 3 mm letters, centred on this point, clear of the 0.8
    // mm shaft.
    label.at = view(Offset(middle, up, 3.5));
    page.Text(std::move(label));
}

// A small map of the grid in the header's right-hand corner with this page
// filled in (the cover's map shows which pages there are); returns its width.
// A fixed number of shapes, however many pages the plan has.
double Locator(Page& page, const PlanLayout& layout, const PlanTile& here, double right,
               double top) {
    constexpr double kMaxWidth = 30, kMaxHeight = 13;
    // Cells are one step in size, not one tile, so they meet without overlapping. The smaller
    // scale fits both limits: two columns and one row with steps of 180 by 233 take 13 / 233,
    // giving a map 13 high and about 20 wide.
    const double scale = std::min(kMaxWidth / (layout.columns * layout.stepX),
                                  kMaxHeight / (layout.rows * layout.stepZ));
    const double cellW = layout.stepX * scale, cellH = layout.stepZ * scale;
    const double left = right - layout.columns * cellW;
    page.Rectangle({left, top}, layout.columns * cellW, layout.rows * cellH,
                   Rgba{0.88f, 0.89f, 0.91f, 1});
    page.Rectangle({left + here.column * cellW, top + here.row * cellH}, cellW, cellH, kInk);
    return layout.columns * cellW;
}

std::string NeighbourText(const PlanLayout& layout, const PlanTile& tile) {
    std::string text;
    for (const Side& s : kSides) {
        const PlanTile* n = layout.TileAt(tile.column + s.dc, tile.row + s.dr);
        // Null stands for a place outside the grid as well as for a tile inside it that the track
        // does not reach.
        if (!n) continue;
        if (!text.empty()) text += "   ";
        text += fmt::format("{}: {} (page {})", s.name, n->name, n->page);
    }
    return text.empty() ? "no neighbouring pages" : "Overlaps " + text;
}

void DrawTilePage(Page& page, const PlanTrack& track, const PlanLayout& layout,
                  const PlanTile& tile, const PlanOptions& options, int32_t pageCount) {
    const ty::pdf::PaperSize paper = PaperSizeOf(options.paper);
    const PlanFrame frame = TileFrame(options.paper);
    const TileView view{tile.left, tile.top, frame};
    const double overlap = options.overlapMm;

    Text(page, {kMargin, kMargin + 6}, fmt::format("{}  ·  page {}", track.name, tile.name), 5,
         Align::Left, true);
    // The locator's width depends on the shape of the grid, so it is drawn first and the page
    // count is set to its left.
    const double locator = Locator(page, layout, tile, paper.width - kMargin, kMargin);
    Text(page, {paper.width - kMargin - locator - 3, kMargin + 6},
         fmt::format("{} of {}", tile.page, pageCount), 4, Align::Right);
    Text(page, {kMargin, kMargin + 12}, NeighbourText(layout, tile), 3, Align::Left, false, kGrey);

    // Cuts dominoes, strips and the arrow at the frame, so a piece reaching past it does not print
    // over the header or the scale bar. The clip has to end before anything is drawn outside the
    // frame again.
    page.Clip({frame.left, frame.top}, frame.width, frame.height);
    // The strips a neighbouring page covers too, where its edge lies, and two
    // marks in each to line the pages up by: the same strip of board on both
    // pages, so the marks are at the same board points.
    for (const Side& s : kSides) {
        if (!layout.TileAt(tile.column + s.dc, tile.row + s.dr)) continue;
        // With a frame 190 wide from 10 and an overlap of 15, the strip on the right starts at 10
        // + 190 - 15 = 185.
        const double x = s.dc > 0 ? frame.left + frame.width - overlap : frame.left;
        const double y = s.dr > 0 ? frame.top + frame.height - overlap : frame.top;
        const double w = s.dc != 0 ? overlap : frame.width;
        const double h = s.dr != 0 ? overlap : frame.height;
        // Strips are drawn before the dominoes, which therefore lie on top of the tint.
        page.Rectangle({x, y}, w, h, kOverlapTint);
        // The side of the strip facing the middle of this page, which is where the neighbour's own
        // frame begins.
        const double edgeX = s.dc > 0 ? x : x + w;
        const double edgeY = s.dr > 0 ? y : y + h;
        if (s.dc != 0) {
            page.Line({edgeX, frame.top}, {edgeX, frame.top + frame.height}, 0.2, kGrey, true);
        } else {
            page.Line({frame.left, edgeY}, {frame.left + frame.width, edgeY}, 0.2, kGrey, true);
        }
        // The marks sit on the strip's centre line, a third and two thirds of the way along it.
        for (double part : {1.0 / 3, 2.0 / 3}) {
            Cross(page,
                  s.dc != 0 ? Point{x + w / 2, y + part * h} : Point{x + part * w, y + h / 2});
        }
    }
    bool hasStart = false;
    for (int32_t i : tile.dominoes) {
        DrawDomino(page, track, layout, static_cast<std::size_t>(i), view);
        // The first domino's box includes the arrow's tail, so tiles holding a part of the arrow
        // list domino 0 even if its footprint lies on another page.
        hasStart = hasStart || i == 0;
    }
    if (hasStart) DrawStart(page, track, view);
    page.EndClip();
    // Drawn after the clip has ended, which would otherwise cut off the outer half of the line.
    page.Rectangle({frame.left, frame.top}, frame.width, frame.height, kNone, kGrey, 0.2);
    ScaleBar(page, paper);
}

// Works down the sheet with y as the running position, so the page map at the end gets the height
// the texts and colours leave.
void DrawCover(Page& page, const PlanTrack& track, const PlanLayout& layout,
               const PlanOptions& options) {
    const ty::pdf::PaperSize paper = PaperSizeOf(options.paper);
    double y = kMargin + 12;
    Text(page, {kMargin, y}, track.name, 9, Align::Left, true);
    y += 8;
    Text(page, {kMargin, y}, "Build plan at true scale (1:1)", 4.5);
    y += 11;
    // The floor the dominoes cover.
    double minX = kFar, minZ = kFar, maxX = -kFar, maxZ = -kFar;
    for (const PlanLayout::Footprint& f : layout.footprints) {
        for (Point p : f) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.y);
            maxZ = std::max(maxZ, p.y);
        }
    }
    // With no dominoes the minimum is still above the maximum, and the difference is raised to 0.
    const double trackW = std::max(0.0, maxX - minX), trackH = std::max(0.0, maxZ - minZ);
    const std::string facts[] = {
        fmt::format("Track size: {} across × {} down the page map", Metres(trackW), Metres(trackH)),
        fmt::format("Dominoes: {}", track.dominoes.size()),
        fmt::format("Pages: {} after this one ({} columns × {} rows on {} paper, "
                    "overlapping by {:.0f} mm)",
                    layout.tiles.size(), layout.columns, layout.rows,
                    options.paper == Paper::A4 ? "A4" : "Letter", options.overlapMm),
    };
    for (const std::string& line : facts) {
        Text(page, {kMargin, y}, line, 4);
        y += 6.5;
    }

    y += 3;
    Text(page, {kMargin, y}, "Dominoes per colour", 4, Align::Left, true);
    y += 3;
    // Up to three columns across the page, six rows or as many as it takes.
    const double columnWidth = 60, rowHeight = 6.5;
    const auto used =
        static_cast<int32_t>(std::count_if(layout.colorCounts.begin(), layout.colorCounts.end(),
                                           [](int32_t count) { return count > 0; }));
    // Rounds up to three columns: 20 colours give 22 / 3 = 7 rows, filled 7, 7 and 6; 5 colours
    // stay in one column of 6.
    const int32_t rowsPerColumn = std::max(6, (used + 2) / 3);
    int32_t shown = 0;
    const double rowsTop = y;
    for (std::size_t c = 0; c < layout.colorCounts.size(); ++c) {
        // Skipped before shown is raised, so unused colours leave no gap in the table.
        if (layout.colorCounts[c] == 0) continue;
        const int32_t column = shown / rowsPerColumn, row = shown % rowsPerColumn;
        const double x = kMargin + column * columnWidth;
        const double rowY = rowsTop + row * rowHeight;
        // The counts have one entry per palette colour, so c is a valid index here as long as the
        // layout came from this track.
        page.Rectangle({x, rowY}, 9, 5, track.palette[c].rgba, kInk, 0.2);
        Text(page, {x + 11, rowY + 4}, track.palette[c].name, 3.8);
        Text(page, {x + columnWidth - 6, rowY + 4}, std::to_string(layout.colorCounts[c]), 3.8,
             Align::Right, true);
        ++shown;
    }
    // The first column is the tallest, so its rows decide where the steps begin.
    y = rowsTop + std::min(shown, rowsPerColumn) * rowHeight + 6;

    const std::string steps[] = {
        "1. Print every page at 100 % and check each page's 10 cm bar.",
        "2. Lay the pages out as the map shows. Neighbouring pages overlap: line up their",
        "   cross marks in the grey strips, then tape the pages down.",
        "3. Stand each domino on its footprint, in its colour; the numbers give the order.",
        "4. Knock domino 1 the way the red START arrow points.",
    };
    for (const std::string& line : steps) {
        Text(page, {kMargin, y}, line, 3.5);
        y += 5.2;
    }

    // The page map: every page of the plan where it lies, and the track on it.
    y += 3;
    Text(page, {kMargin, y}, "Page map", 4, Align::Left, true);
    y += 3;
    const double mapW = paper.width - 2 * kMargin;
    const double mapH = paper.height - kMargin - kFooter - 4 - y;
    // All steps but the last tile's, then one whole tile: 3 columns with step 175 and width 190
    // make 2 * 175 + 190 = 540.
    const double gridW = (layout.columns - 1) * layout.stepX + layout.tileWidth;
    const double gridH = (layout.rows - 1) * layout.stepZ + layout.tileHeight;
    // One scale for both directions keeps the map in proportion; the origin then centres it in the
    // direction with room to spare.
    const double scale = std::min(mapW / gridW, mapH / gridH);
    const Point origin{kMargin + (mapW - gridW * scale) / 2, y + (mapH - gridH * scale) / 2};
    auto onMap = [&](Point board) {
        return Point{origin.x + (board.x - layout.gridLeft) * scale,
                     origin.y + (board.y - layout.gridTop) * scale};
    };
    // Tiles are drawn at full size, not one step, so the overlaps show on the map as they will on
    // the floor.
    for (const PlanTile& tile : layout.tiles) {
        const Point tl = onMap({tile.left, tile.top});
        page.Rectangle(tl, layout.tileWidth * scale, layout.tileHeight * scale,
                       Rgba{0.97f, 0.97f, 0.98f, 1}, kGrey, 0.25);
    }
    const double labelSize = std::clamp(layout.stepX * scale / 5, 1.2, 5.0);
    // Labels need a loop of their own: neighbouring tiles overlap, and a later tile's fill could
    // cover a label already drawn.
    for (const PlanTile& tile : layout.tiles) {
        const Point tl = onMap({tile.left, tile.top});
        Text(page, {tl.x + 1, tl.y + labelSize + 0.5}, fmt::format("{} p{}", tile.name, tile.page),
             labelSize, Align::Left, false, kGrey);
    }
    // At least half a millimetre, so that dominoes stay visible on the map of a large track. The
    // dot is a square and ignores the domino's rotation.
    const double dot = std::max(0.5, track.size.width * kMmPerMetre * scale);
    for (std::size_t i = 0; i < track.dominoes.size(); ++i) {
        const Point c = onMap(CentreOf(track.dominoes[i]));
        page.Rectangle({c.x - dot / 2, c.y - dot / 2}, dot, dot, ColorOf(track, i));
    }
    if (!track.dominoes.empty()) {
        const Domino& first = track.dominoes.front();
        const Point c = onMap(CentreOf(first));
        const Point from = onMap(ArrowTail(track));
        const Point dir = AxesOf(first).forward;
        // Never shorter than a readable arrow, however small the map.
        const Point tail = std::hypot(c.x - from.x, c.y - from.y) < 6 ? Offset(c, dir, -6) : from;
        Arrow(page, tail, c, 0.5, kStartColor);
    }
    ScaleBar(page, paper);
}

}  // namespace

// The names may be fewer than the colours: the third colour without a name becomes "colour 3".
std::vector<PlanColor> PlanPalette(const std::vector<Rgba>& colors,
                                   const std::vector<std::string>& names) {
    std::vector<PlanColor> palette;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        palette.push_back(
            {i < names.size() ? names[i] : fmt::format("colour {}", i + 1), colors[i]});
    }
    return palette;
}

std::vector<int32_t> ResolveColors(const DominoLayout& layout, int32_t paletteSize) {
    std::vector<int32_t> colors;
    colors.reserve(layout.layout.size());
    // The random and flow cases divide by the palette size, so an empty palette is handled here,
    // with -1 for each record.
    if (paletteSize <= 0) {
        colors.assign(layout.layout.size(), -1);
        return colors;
    }
    int32_t flow = 0;
    // The seed is fixed, so the same layout and palette size give the same random colours each
    // time a plan is made.
    std::minstd_rand random(0x70991e);
    for (const Domino& d : layout.layout) {
        switch (d.cM) {
            case ColorMode::SOLID:
                // An index past the palette takes the last colour, and a negative one the first.
                colors.push_back(std::clamp(d.cI, 0, paletteSize - 1));
                break;
            case ColorMode::FLOW:
                colors.push_back(flow);
                // The counter moves on flow records alone: with three colours, flow, solid, flow,
                // flow takes 0, the solid's own, 1 and 2, and the next flow starts again at 0.
                flow = (flow + 1) % paletteSize;
                break;
            case ColorMode::RANDOM:
                colors.push_back(
                    static_cast<int32_t>(random() % static_cast<uint32_t>(paletteSize)));
                break;
        }
    }
    return colors;
}

std::optional<Paper> ParsePaper(std::string_view name) {
    if (name == "a4") return Paper::A4;
    if (name == "letter") return Paper::Letter;
    return std::nullopt;
}

ty::pdf::PaperSize PaperSizeOf(Paper paper) {
    return paper == Paper::Letter ? ty::pdf::kLetter : ty::pdf::kA4;
}

// The part of the sheet that shows the floor: on A4, 210 - 20 = 190 mm wide and 297 - 20 - 16 - 18
// = 243 mm high. Layout and drawing both take it from here, so tile size and frame match.
PlanFrame TileFrame(Paper paper) {
    const ty::pdf::PaperSize size = PaperSizeOf(paper);
    PlanFrame f;
    f.left = kMargin;
    f.top = kMargin + kHeader;
    f.width = size.width - 2 * kMargin;
    f.height = size.height - 2 * kMargin - kHeader - kFooter;
    return f;
}

// A binary search, which needs the tiles sorted by row and then column, as LayOutPlan leaves them.
// The pointer leads into tiles and lasts until that vector changes.
const PlanTile* PlanLayout::TileAt(int32_t column, int32_t row) const {
    auto it = std::lower_bound(tiles.begin(), tiles.end(), std::pair{row, column},
                               [](const PlanTile& t, std::pair<int32_t, int32_t> key) {
                                   return std::pair{t.row, t.column} < key;
                               });
    return it != tiles.end() && it->row == row && it->column == column ? &*it : nullptr;
}

// Works in three stages: footprints and numbers, then the extent, then the grid and the dominoes
// on each tile. The overlap must be smaller than the frame in both directions, since the steps are
// divided by.
PlanLayout LayOutPlan(const PlanTrack& track, const PlanOptions& options) {
    PlanLayout out;
    const std::size_t n = track.dominoes.size();
    const double w = track.size.width * kMmPerMetre;
    const double t = track.size.thickness * kMmPerMetre;

    // Footprints and the numbering.
    out.footprints.reserve(n);
    for (const Domino& d : track.dominoes) {
        const Axes a = AxesOf(d);
        const Point c = CentreOf(d);
        const Point r = Offset(c, a.right, w / 2), l = Offset(c, a.right, -w / 2);
        // The corners go round the footprint, rear left, rear right, front right, front left;
        // another order would draw a crossed shape.
        out.footprints.push_back({Offset(l, a.forward, -t / 2), Offset(r, a.forward, -t / 2),
                                  Offset(r, a.forward, t / 2), Offset(l, a.forward, t / 2)});
    }
    // The digits' height must fit the thickness less its padding. Full size needs 2 + 3.5 * 0.73 =
    // 4.555 mm, and the legible 2.0 needs 3.46 mm. A thinner domino fails the test below, even
    // where this turns negative.
    out.numberSize = std::min(kNumberSize, (t - 2 * kNumberPadding) / kDigitHeight);
    out.numbered.resize(n);
    out.numberInside.resize(n);
    auto clears = [&](std::size_t i, std::size_t j) {
        const Point a = CentreOf(track.dominoes[i]), b = CentreOf(track.dominoes[j]);
        return std::hypot(a.x - b.x, a.y - b.y) >= t;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t number = static_cast<int32_t>(i) + 1;
        const bool fits = out.numberSize >= kMinNumberSize &&
                          DigitsWidth(number, out.numberSize) <= w - 2 * kNumberPadding;
        // Only the neighbours in the order are compared; the first and the last domino have just
        // one each.
        const bool clear = (i == 0 || clears(i, i - 1)) && (i + 1 == n || clears(i, i + 1));
        out.numberInside[i] = fits && clear;
        // Where numbers do not fit inside, 1, 10, 20 and so on are still written, beside their
        // footprints.
        out.numbered[i] = out.numberInside[i] || number == 1 || number % 10 == 0;
    }

    out.colorCounts.assign(track.palette.size(), 0);
    for (std::size_t i = 0; i < n && i < track.colors.size(); ++i) {
        const int32_t c = track.colors[i];
        // Dominoes drawn in the unknown grey are in no count, so the cover's colour counts can add
        // up to less than its total.
        if (c >= 0 && c < static_cast<int32_t>(track.palette.size())) {
            ++out.colorCounts[static_cast<std::size_t>(c)];
        }
    }

    // The extent: every footprint and the start arrow.
    const PlanFrame frame = TileFrame(options.paper);
    out.tileWidth = frame.width;
    out.tileHeight = frame.height;
    out.stepX = frame.width - options.overlapMm;
    out.stepZ = frame.height - options.overlapMm;
    std::vector<std::array<double, 4>> boxes(n);  // minX, minZ, maxX, maxZ per domino
    for (std::size_t i = 0; i < n; ++i) {
        auto& b = boxes[i];
        b = {kFar, kFar, -kFar, -kFar};
        std::vector<Point> points(out.footprints[i].begin(), out.footprints[i].end());
        // The tail is enough: the rest of the arrow lies on the line between it and the domino's
        // centre, which the box already holds.
        if (i == 0) points.push_back(ArrowTail(track));
        for (Point p : points) {
            b = {std::min(b[0], p.x), std::min(b[1], p.y), std::max(b[2], p.x),
                 std::max(b[3], p.y)};
        }
    }
    // This box has no domino behind it, so boxes is then longer than n, and the loop over tiles
    // below checks for that.
    if (n == 0) boxes.push_back({0, 0, 0, 0});  // an empty track: one empty page
    out.minX = out.minZ = kFar;
    out.maxX = out.maxZ = -kFar;
    for (const auto& b : boxes) {
        out.minX = std::min(out.minX, b[0] - kExtentMargin);
        out.minZ = std::min(out.minZ, b[1] - kExtentMargin);
        out.maxX = std::max(out.maxX, b[2] + kExtentMargin);
        out.maxZ = std::max(out.maxZ, b[3] + kExtentMargin);
    }

    // Tested before the grid is counted, so a huge extent cannot create a flood of tiles or
    // overflow the integer casts. The extent is already filled in for the caller's message; the
    // tiles stay empty.
    if (out.maxX - out.minX > kMaxPlanExtentMm || out.maxZ - out.minZ > kMaxPlanExtentMm) {
        out.tooLarge = true;
        return out;
    }

    // The grid of tiles, centred on the extent.
    auto count = [](double extent, double tile, double step) {
        return extent <= tile ? 1 : static_cast<int32_t>(std::ceil((extent - tile) / step)) + 1;
    };
    out.columns = count(out.maxX - out.minX, out.tileWidth, out.stepX);
    out.rows = count(out.maxZ - out.minZ, out.tileHeight, out.stepZ);
    const double gridW = (out.columns - 1) * out.stepX + out.tileWidth;
    const double gridH = (out.rows - 1) * out.stepZ + out.tileHeight;
    // The surplus is split between both sides: 540 over an extent of 500 starts the grid 20 mm
    // before it.
    out.gridLeft = out.minX - (gridW - (out.maxX - out.minX)) / 2;
    out.gridTop = out.minZ - (gridH - (out.maxZ - out.minZ)) / 2;

    // Each domino joins every tile its box reaches into: tile k spans
    // [grid + k * step, grid + k * step + tile].
    auto range = [](double lo, double hi, double grid, double tile, double step, int32_t cells) {
        const auto first = static_cast<int32_t>(std::ceil((lo - grid - tile) / step));
        const auto last = static_cast<int32_t>(std::floor((hi - grid) / step));
        return std::pair{std::max(first, 0), std::min(last, cells - 1)};
    };
    // Holds just the tiles some box reaches, so bare floor inside the grid costs no page. The key
    // order, row before column, sets the page order and is the order TileAt searches by.
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> byTile;  // (row, column)
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const auto& b = boxes[i];
        const auto [c0, c1] =
            range(b[0], b[2], out.gridLeft, out.tileWidth, out.stepX, out.columns);
        const auto [r0, r1] = range(b[1], b[3], out.gridTop, out.tileHeight, out.stepZ, out.rows);
        for (int32_t r = r0; r <= r1; ++r) {
            for (int32_t c = c0; c <= c1; ++c) {
                // Looking the tile up also creates it, which is how an empty track still gets its
                // one page.
                auto& list = byTile[{r, c}];
                if (i < n) list.push_back(static_cast<int32_t>(i));
            }
        }
    }
    // Page 1 is the cover.
    int32_t page = 2;
    for (auto& [key, dominoes] : byTile) {
        PlanTile tile;
        tile.row = key.first;
        tile.column = key.second;
        tile.left = out.gridLeft + tile.column * out.stepX;
        tile.top = out.gridTop + tile.row * out.stepZ;
        tile.name = ColumnName(tile.column) + std::to_string(tile.row + 1);
        tile.page = page++;
        tile.dominoes = std::move(dominoes);
        out.tiles.push_back(std::move(tile));
    }
    return out;
}

// Expects a layout that is not marked too large, which WritePlan checks first. The tile at index i
// goes to pages[i + 1] and carries page number i + 2, so the order of the tiles must not change in
// between.
ty::pdf::PageDocument DrawPlan(const PlanTrack& track, const PlanLayout& layout,
                               const PlanOptions& options) {
    ty::pdf::PageDocument doc;
    doc.title = track.name + ": build plan";
    doc.paper = PaperSizeOf(options.paper);
    doc.pages.resize(layout.tiles.size() + 1);
    DrawCover(doc.pages[0], track, layout, options);
    const auto pageCount = static_cast<int32_t>(doc.pages.size());
    for (std::size_t i = 0; i < layout.tiles.size(); ++i) {
        DrawTilePage(doc.pages[i + 1], track, layout, layout.tiles[i], options, pageCount);
    }
    return doc;
}

// The cover is counted in files.pages and taken off here: 2 pages read "a cover and 1 page".
std::string PagesInWords(const PlanFiles& files) {
    const int32_t tiles = files.pages - 1;
    return fmt::format("a cover and {} page{}", tiles, tiles == 1 ? "" : "s");
}

ty::Result<PlanFiles> WritePlan(const PlanTrack& track, const PlanOptions& options,
                                const std::string& pdfPath, const std::string& svgDir,
                                const std::string& input) {
    const PlanLayout layout = LayOutPlan(track, options);
    if (layout.tooLarge) {
        return ty::Failure{
            fmt::format("the track spans {} by {}; a plan covers at most {} each way",
                        Metres(layout.maxX - layout.minX), Metres(layout.maxZ - layout.minZ),
                        Metres(kMaxPlanExtentMm))};
    }
    const ty::pdf::PageDocument doc = DrawPlan(track, layout, options);
    PlanFiles files;
    files.pages = static_cast<int32_t>(doc.pages.size());
    files.columns = layout.columns;
    files.rows = layout.rows;
    // Every file of the plan is checked, and a folder that cannot be made fails, before
    // anything is written.
    const std::string stem = std::filesystem::path(pdfPath).stem().string();
    std::vector<std::string> targets = {pdfPath};
    if (!svgDir.empty()) {
        for (std::string& page : ty::pdf::SvgPagePaths(doc.pages.size(), svgDir, stem)) {
            targets.push_back(std::move(page));
        }
    }
    for (const std::string& target : targets) {
        if (auto usable = ty::CheckOutputTarget(target); !usable) {
            return ty::Failure{usable.error()};
        }
        if (input.empty()) continue;
        if (auto other = ty::CheckOutputIsNotInput(target, input); !other) {
            return ty::Failure{other.error()};
        }
    }
    if (!svgDir.empty()) {
        auto made = ty::EnsureDirectory(svgDir);
        if (!made) return ty::Failure{made.error()};
    }
    auto pdf = ty::pdf::WritePdf(doc, pdfPath);
    if (!pdf) return ty::Failure{pdf.error()};
    if (!svgDir.empty()) {
        auto svg = ty::pdf::WriteSvgPages(doc, svgDir, stem);
        if (!svg) return ty::Failure{svg.error()};
        files.svgPages = std::move(svg).value();
    }
    return files;
}

}  // namespace Orvane::Toppleyard
