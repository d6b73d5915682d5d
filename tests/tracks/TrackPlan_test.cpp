#include "tracks/TrackPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "platform/Files.h"
#include "tests/PdfInfo.h"

#include "scene/Scene.h"

namespace Orvane::Toppleyard {
namespace {

using ty::pdf::Point;
using ty::pdf::PolygonShape;
using ty::pdf::TextShape;

// A run of `count` dominoes from `start`, `spacing` metres apart, heading
// `degrees` about up from board +z, every domino turned as it heads.
std::vector<Domino> Line(int32_t count, float spacing, float degrees, Vec3 start = {}) {
    std::vector<Domino> run;
    const Quat turn = ty::AngleAxis(degrees, Vec3::Up());
    const Vec3 step = ty::Rotate(turn, Vec3::Forward()) * spacing;
    for (int32_t i = 0; i < count; ++i) {
        Domino d;
        d.p = start + step * static_cast<float>(i);
        d.r = turn;
        run.push_back(d);
    }
    return run;
}

// `count` dominoes around a circle of `radius` metres, each facing along it.
std::vector<Domino> Circle(int32_t count, float radius) {
    std::vector<Domino> ring;
    for (int32_t i = 0; i < count; ++i) {
        const float degrees = 360.0f * static_cast<float>(i) / static_cast<float>(count);
        Domino d;
        d.r = ty::AngleAxis(degrees, Vec3::Up());
        const Vec3 out = ty::Rotate(d.r, Vec3::Right());
        d.p = out * radius;
        ring.push_back(d);
    }
    return ring;
}

PlanTrack Track(std::vector<Domino> dominoes) {
    PlanTrack t;
    t.name = "Test";
    t.palette = PlanPalette(DefaultPalette(), DefaultPaletteNames());
    t.colors.assign(dominoes.size(), 0);
    t.dominoes = std::move(dominoes);
    return t;
}

bool Inside(Point p, const PlanTile& tile, const PlanLayout& layout) {
    return p.x >= tile.left && p.x <= tile.left + layout.tileWidth && p.y >= tile.top &&
           p.y <= tile.top + layout.tileHeight;
}

struct Extent {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};
Extent ExtentOf(const std::vector<Point>& points) {
    Extent e;
    for (Point p : points) {
        e.minX = std::min(e.minX, p.x);
        e.maxX = std::max(e.maxX, p.x);
        e.minY = std::min(e.minY, p.y);
        e.maxY = std::max(e.maxY, p.y);
    }
    return e;
}

std::vector<const TextShape*> Texts(const ty::pdf::Page& page) {
    std::vector<const TextShape*> texts;
    for (const auto& s : page.shapes()) {
        if (auto* t = std::get_if<TextShape>(&s)) texts.push_back(t);
    }
    return texts;
}
bool HasText(const ty::pdf::Page& page, const std::string& text) {
    for (const TextShape* t : Texts(page)) {
        if (t->text.find(text) != std::string::npos) return true;
    }
    return false;
}

// Every corner of every footprint lies on some page, and every page that a
// corner lies on lists that domino; neighbouring tiles overlap by the option.
TEST(TrackPlan, PagesCoverEveryDominoAndOverlapTheirNeighbours) {
    std::vector<Domino> ell = Line(60, 0.019f, 0);
    for (Domino& d : Line(60, 0.019f, 90, ell.back().p + Vec3{0.019f, 0, 0})) ell.push_back(d);
    const struct {
        const char* name;
        std::vector<Domino> dominoes;
        Paper paper;
    } cases[] = {
        {"one domino", Line(1, 0.019f, 0), Paper::A4},
        {"straight", Line(219, 0.019f, 0), Paper::A4},
        {"diagonal", Line(150, 0.019f, 37), Paper::Letter},
        {"circle", Circle(200, 0.6f), Paper::A4},
        {"ell", ell, Paper::Letter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlanOptions options;
        options.paper = c.paper;
        const PlanTrack track = Track(c.dominoes);
        const PlanLayout layout = LayOutPlan(track, options);
        ASSERT_FALSE(layout.tiles.empty());
        EXPECT_NEAR(layout.tileWidth - layout.stepX, options.overlapMm, 1e-9);
        EXPECT_NEAR(layout.tileHeight - layout.stepZ, options.overlapMm, 1e-9);
        for (std::size_t i = 0; i < track.dominoes.size(); ++i) {
            for (Point corner : layout.footprints[i]) {
                bool onAPage = false;
                for (const PlanTile& tile : layout.tiles) {
                    if (!Inside(corner, tile, layout)) continue;
                    onAPage = true;
                    EXPECT_TRUE(std::count(tile.dominoes.begin(), tile.dominoes.end(),
                                           static_cast<int32_t>(i)))
                        << "domino " << i << " missing from " << tile.name;
                }
                EXPECT_TRUE(onAPage) << "domino " << i;
            }
        }
        for (const PlanTile& tile : layout.tiles) {
            EXPECT_NEAR(tile.left, layout.gridLeft + tile.column * layout.stepX, 1e-9);
            EXPECT_NEAR(tile.top, layout.gridTop + tile.row * layout.stepZ, 1e-9);
            EXPECT_EQ(layout.TileAt(tile.column, tile.row), &tile);
        }
    }
}

// The cross marks of a page (a cross's ring is a 24-sided polygon), at their
// board millimetres, rounded to a hundredth.
std::set<std::pair<long, long>> Marks(const ty::pdf::Page& page, const PlanTile& tile) {
    const PlanFrame frame = TileFrame(Paper::A4);
    std::set<std::pair<long, long>> marks;
    for (const auto& s : page.shapes()) {
        const auto* p = std::get_if<PolygonShape>(&s);
        if (!p || p->points.size() != 24) continue;
        const Extent e = ExtentOf(p->points);
        const double x = tile.left + (e.minX + e.maxX) / 2 - frame.left;
        const double z = tile.top + (e.minY + e.maxY) / 2 - frame.top;
        marks.insert({std::lround(x * 100), std::lround(z * 100)});
    }
    return marks;
}

// Neighbouring pages carry two marks in the strip they share, at the same
// board points on both, and none where no neighbour is.
TEST(TrackPlan, NeighbouringPagesShareTheirAlignmentMarks) {
    const PlanTrack track = Track(Circle(300, 0.5f));
    const PlanOptions options;
    const PlanLayout layout = LayOutPlan(track, options);
    const auto doc = DrawPlan(track, layout, options);
    ASSERT_GT(layout.columns, 1);
    ASSERT_GT(layout.rows, 1);
    for (const PlanTile& tile : layout.tiles) {
        SCOPED_TRACE(tile.name);
        const auto mine = Marks(doc.pages[static_cast<std::size_t>(tile.page - 1)], tile);
        std::size_t shared = 0;
        for (auto [dc, dr] :
             {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}}) {
            const PlanTile* next = layout.TileAt(tile.column + dc, tile.row + dr);
            if (!next) continue;
            const auto theirs = Marks(doc.pages[static_cast<std::size_t>(next->page - 1)], *next);
            std::vector<std::pair<long, long>> both;
            std::set_intersection(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                                  std::back_inserter(both));
            EXPECT_EQ(both.size(), 2u) << "with " << next->name;
            shared += 2;
        }
        EXPECT_EQ(mine.size(), shared);
    }
}

// 100 dominoes heading down the page, 19 mm apart: the start arrow, the run
// and a margin make 1945.5 mm. An A4 page shows 243 mm of it, a letter page
// 225.4 mm; with 15 mm of overlap that takes 9 and 10 pages, in one column,
// after the cover.
TEST(TrackPlan, AStraightRunTakesTheExpectedPages) {
    const struct {
        Paper paper;
        int32_t rows;
    } cases[] = {{Paper::A4, 9}, {Paper::Letter, 10}};
    for (const auto& c : cases) {
        PlanOptions options;
        options.paper = c.paper;
        const PlanTrack track = Track(Line(100, 0.019f, 0));
        const PlanLayout layout = LayOutPlan(track, options);
        EXPECT_EQ(layout.columns, 1);
        EXPECT_EQ(layout.rows, c.rows);
        ASSERT_EQ(layout.tiles.size(), static_cast<std::size_t>(c.rows));
        EXPECT_EQ(layout.tiles[0].name, "A1");
        EXPECT_EQ(layout.tiles[0].page, 2);
        EXPECT_EQ(layout.tiles.back().name, "A" + std::to_string(c.rows));
        EXPECT_EQ(DrawPlan(track, layout, options).pages.size(),
                  static_cast<std::size_t>(c.rows + 1));
    }
}

// A track that turns leaves parts of its grid empty: those pages are not printed.
TEST(TrackPlan, EmptyPartsOfTheGridAreLeftOut) {
    std::vector<Domino> ell = Line(80, 0.019f, 0);
    for (Domino& d : Line(80, 0.019f, 90, ell.back().p + Vec3{0.019f, 0, 0})) ell.push_back(d);
    const PlanLayout layout = LayOutPlan(Track(ell), {});
    EXPECT_GT(layout.columns, 1);
    EXPECT_GT(layout.rows, 1);
    EXPECT_LT(layout.tiles.size(), static_cast<std::size_t>(layout.columns * layout.rows));
    for (const PlanTile& tile : layout.tiles) EXPECT_FALSE(tile.dominoes.empty()) << tile.name;
}

// All numbers when they fit inside the footprints and the footprints stand
// clear of each other; else every tenth, and the first.
TEST(TrackPlan, NumbersEveryDominoWhenThereIsRoomAndEveryTenthAtLeast) {
    const struct {
        const char* name;
        float spacing;
        DominoSize size;
        bool all;
    } cases[] = {
        {"the game's domino", 0.019f, kDominoSize, true},
        {"a thin domino", 0.019f, {0.024f, 0.048f, 0.003f}, false},
        {"a narrow domino", 0.019f, {0.004f, 0.048f, 0.0075f}, false},
        {"dominoes that overlap", 0.005f, kDominoSize, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlanTrack track = Track(Line(123, c.spacing, 0));
        track.size = c.size;
        const PlanLayout layout = LayOutPlan(track, {});
        for (std::size_t i = 0; i < track.dominoes.size(); ++i) {
            const std::size_t number = i + 1;
            const bool expected = c.all || number == 1 || number % 10 == 0;
            EXPECT_EQ(layout.numbered[i], expected) << "number " << number;
            EXPECT_EQ(layout.numberInside[i], c.all) << "number " << number;
        }
    }
}

// The numbers the pages print: each numbered domino's once per page it is on,
// as its place in the track from 1.
TEST(TrackPlan, PagesPrintTheNumbersInTrackOrder) {
    PlanTrack track = Track(Line(40, 0.019f, 0));
    track.size = {0.024f, 0.048f, 0.003f};  // only 1, 10, 20, 30 and 40 are printed
    const PlanLayout layout = LayOutPlan(track, {});
    const auto doc = DrawPlan(track, layout, {});
    const PlanFrame frame = TileFrame(Paper::A4);  // where the track is drawn
    std::set<std::string> printed;
    for (std::size_t p = 1; p < doc.pages.size(); ++p) {
        for (const TextShape* t : Texts(doc.pages[p])) {
            if (t->at.y > frame.top && t->at.y < frame.top + frame.height &&
                std::all_of(t->text.begin(), t->text.end(), ::isdigit)) {
                printed.insert(t->text);
            }
        }
    }
    EXPECT_EQ(printed, (std::set<std::string>{"1", "10", "20", "30", "40"}));
}

TEST(TrackPlan, ResolvesTheColoursASpawnShows) {
    DominoLayout layout;
    auto add = [&](ColorMode mode, int32_t index) {
        Domino d;
        d.cM = mode;
        d.cI = index;
        layout.layout.push_back(d);
    };
    add(ColorMode::SOLID, 3);
    add(ColorMode::SOLID, -2);  // clamped as the palette reads it
    add(ColorMode::SOLID, 40);
    for (int i = 0; i < 5; ++i) add(ColorMode::FLOW, 0);
    add(ColorMode::SOLID, 1);
    for (int i = 0; i < 3; ++i) add(ColorMode::FLOW, 0);  // the flow goes on round
    for (int i = 0; i < 50; ++i) add(ColorMode::RANDOM, 0);
    const std::vector<int32_t> colors = ResolveColors(layout, 6);
    ASSERT_EQ(colors.size(), layout.layout.size());
    const std::vector<int32_t> head(colors.begin(), colors.begin() + 12);
    EXPECT_EQ(head, (std::vector<int32_t>{3, 0, 5, 0, 1, 2, 3, 4, 1, 5, 0, 1}));
    std::set<int32_t> random(colors.begin() + 12, colors.end());
    EXPECT_GT(random.size(), 3u);
    EXPECT_GE(*random.begin(), 0);
    EXPECT_LT(*random.rbegin(), 6);
    EXPECT_EQ(ResolveColors(layout, 6), colors);  // the same track, the same plan
}

TEST(TrackPlan, CountsEachColourAndNamesItOnTheCover) {
    PlanTrack track = Track(Line(30, 0.019f, 0));
    track.colors.clear();
    for (int i = 0; i < 30; ++i) track.colors.push_back(i < 17 ? 0 : (i < 26 ? 7 : 11));
    const PlanLayout layout = LayOutPlan(track, {});
    std::vector<int32_t> expected(12, 0);
    expected[0] = 17;
    expected[7] = 9;
    expected[11] = 4;
    EXPECT_EQ(layout.colorCounts, expected);

    const auto doc = DrawPlan(track, layout, {});
    const ty::pdf::Page& cover = doc.pages[0];
    EXPECT_TRUE(HasText(cover, "Dominoes: 30"));
    // 24 mm across, 29 spaces of 19 mm and a domino's thickness along.
    EXPECT_TRUE(HasText(cover, "Track size: 0.02 m across × 0.56 m down"));
    EXPECT_TRUE(HasText(cover, fmt::format("Pages: {} after this one", layout.tiles.size())));
    for (const char* shown : {"red", "17", "sky", "9", "pink", "4"}) {
        EXPECT_TRUE(HasText(cover, shown)) << shown;
    }
    EXPECT_FALSE(HasText(cover, "orange"));  // no orange domino
}

// Page units are millimetres at true scale: a domino 1 cm wide is drawn 10 mm
// wide, turned as it stands, and two dominoes 10 cm apart are drawn 100 mm apart.
TEST(TrackPlan, DrawsFootprintsAtTrueScale) {
    PlanTrack track = Track({});
    const Rgba marker{0.01f, 0.02f, 0.03f, 1};
    track.palette.push_back({"marker", marker});
    track.size = {0.01f, 0.048f, 0.004f};
    for (float degrees : {0.0f, 90.0f}) {
        SCOPED_TRACE(degrees);
        track.dominoes = Line(2, 0.1f, degrees);
        track.colors = {12, 12};
        const PlanLayout layout = LayOutPlan(track, {});
        ASSERT_EQ(layout.tiles.size(), 1u);
        const auto doc = DrawPlan(track, layout, {});
        std::vector<Extent> drawn;
        for (const auto& s : doc.pages[1].shapes()) {
            const auto* p = std::get_if<PolygonShape>(&s);
            if (p && p->fill == marker) drawn.push_back(ExtentOf(p->points));
        }
        ASSERT_EQ(drawn.size(), 2u);
        const bool across = degrees == 0;  // heading down the page, the width runs across
        for (const Extent& e : drawn) {
            EXPECT_NEAR(across ? e.width() : e.height(), 10.0, 1e-3);
            EXPECT_NEAR(across ? e.height() : e.width(), 4.0, 1e-3);
        }
        const double apart = across ? drawn[1].minY - drawn[0].minY : drawn[1].minX - drawn[0].minX;
        EXPECT_NEAR(std::abs(apart), 100.0, 1e-3);
    }
}

// The page shows the board from above, not its mirror image: a run that turns to
// the left of a player walking along it (board -x while heading +z, since +x is
// to the right of a viewer facing +z) turns to the left on the page too, and a
// right turn to the right. Laid out from a mirrored plan, every curve of the real
// track would bend the other way.
TEST(TrackPlan, TurnsKeepTheirSideOnThePage) {
    struct Case {
        const char* name;
        float sideways;  // board x of the third domino
        bool left;
    };
    for (const Case& c : {Case{"left", -0.03f, true}, Case{"right", 0.03f, false}}) {
        SCOPED_TRACE(c.name);
        PlanTrack track = Track({});
        const Rgba shades[] = {{0.01f, 0, 0, 1}, {0.02f, 0, 0, 1}, {0.03f, 0, 0, 1}};
        for (const Rgba& shade : shades) {
            track.colors.push_back(static_cast<int32_t>(track.palette.size()));
            track.palette.push_back({"shade", shade});
        }
        track.dominoes = Line(2, 0.05f, 0);
        Domino turned;
        turned.p = {c.sideways, 0, 0.1f};
        track.dominoes.push_back(turned);
        const PlanLayout layout = LayOutPlan(track, {});
        ASSERT_EQ(layout.tiles.size(), 1u);
        const auto doc = DrawPlan(track, layout, {});
        Point centre[3];
        int found = 0;
        for (const auto& s : doc.pages[1].shapes()) {
            const auto* p = std::get_if<PolygonShape>(&s);
            if (!p) continue;
            for (int i = 0; i < 3; ++i) {
                if (p->fill != shades[i]) continue;
                const Extent e = ExtentOf(p->points);
                centre[i] = {(e.minX + e.maxX) / 2, (e.minY + e.maxY) / 2};
                ++found;
            }
        }
        ASSERT_EQ(found, 3);
        const Point heading{centre[1].x - centre[0].x, centre[1].y - centre[0].y};
        const Point turn{centre[2].x - centre[1].x, centre[2].y - centre[1].y};
        // Page y runs down: a turn to the left of the heading has a negative cross product.
        const double cross = heading.x * turn.y - heading.y * turn.x;
        EXPECT_EQ(cross < 0, c.left) << "cross product " << cross;
    }
}

// Every page carries the 10 cm bar: ten blocks of 10 mm side by side, and the
// words that say what to check.
TEST(TrackPlan, EveryPageHasTheTenCentimetreBar) {
    const PlanTrack track = Track(Circle(120, 0.4f));
    const PlanLayout layout = LayOutPlan(track, {});
    const auto doc = DrawPlan(track, layout, {});
    ASSERT_EQ(doc.pages.size(), layout.tiles.size() + 1);
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(HasText(doc.pages[i], "This bar must measure 10 cm."));
        std::vector<Point> blocks;
        for (const auto& s : doc.pages[i].shapes()) {
            const auto* p = std::get_if<PolygonShape>(&s);
            if (!p || p->points.size() != 4) continue;
            const Extent e = ExtentOf(p->points);
            if (std::abs(e.width() - 10) < 1e-9 && std::abs(e.height() - 4) < 1e-9) {
                blocks.push_back({e.minX, e.minY});
            }
        }
        ASSERT_EQ(blocks.size(), 10u);
        std::sort(blocks.begin(), blocks.end(), [](Point a, Point b) { return a.x < b.x; });
        for (std::size_t b = 1; b < blocks.size(); ++b) {
            EXPECT_NEAR(blocks[b].x - blocks[b - 1].x, 10.0, 1e-9);
            EXPECT_EQ(blocks[b].y, blocks[0].y);
        }
    }
}

// The start is marked on the pages that show the first domino, and nowhere else.
TEST(TrackPlan, MarksTheStartWhereTheFirstDominoIs) {
    const PlanTrack track = Track(Line(100, 0.019f, 0));
    const PlanLayout layout = LayOutPlan(track, {});
    const auto doc = DrawPlan(track, layout, {});
    int32_t marked = 0;
    for (const PlanTile& tile : layout.tiles) {
        const bool hasFirst = tile.dominoes.front() == 0;
        EXPECT_EQ(HasText(doc.pages[static_cast<std::size_t>(tile.page - 1)], "START"), hasFirst)
            << tile.name;
        marked += hasFirst;
    }
    EXPECT_EQ(marked, 1);
}

// A plan over more than a kilometre is refused before anything is written,
// also one whose dominoes stand further apart than any page grid can count.
TEST(TrackPlan, RefusesATrackTooLargeToPrint) {
    ty::TempFolder folder;
    for (float far : {1100.0f, 3e37f}) {
        SCOPED_TRACE(far);
        std::vector<Domino> two = Line(2, 0.019f, 0);
        two[1].p = {far, 0, 0};
        const PlanTrack track = Track(two);
        EXPECT_TRUE(LayOutPlan(track, {}).tooLarge);
        const std::string pdf = folder.File("far.pdf");
        auto written = WritePlan(track, {}, pdf, folder.File("svg"));
        ASSERT_FALSE(written);
        EXPECT_NE(written.error().find("at most 1000.00 m each way"), std::string::npos)
            << written.error();
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_FALSE(std::filesystem::exists(folder.File("svg")));
    }
    // Just under the limit: two dominoes 990 m apart take two pages and a cover.
    std::vector<Domino> two = Line(2, 990.0f, 90);
    auto written = WritePlan(Track(two), {}, folder.File("wide.pdf"));
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(written.value().pages, 3);
}

// The cover's title is the track's name as the player typed it: Japanese characters and an
// emoji are drawn in fonts that have them (the emoji in its colours), as wide as they are,
// and not as the boxes of a font without them.
TEST(TrackPlan, TheCoverTitleDrawsAJapaneseNameWithAnEmoji) {
    using testing::InkIn;
    ty::TempFolder folder;
    auto title = [&](const std::string& name) {
        PlanTrack track = Track(Line(11, 0.019f, 0));
        track.name = name;
        const std::string pdf = folder.File("plan.pdf");
        auto written = WritePlan(track, {}, pdf);
        EXPECT_TRUE(written) << written.error();
        const testing::PdfRaster cover = testing::RasterPage(pdf, 1, 150, folder.File("cover"));
        EXPECT_GT(cover.width, 0);
        // The title: 9 mm bold on its baseline 22 mm down, from the 10 mm margin.
        return std::pair{InkIn(cover, 5, 12, 200, 25), testing::PdfFonts(pdf)};
    };
    const auto [questions, questionFonts] = title("???");
    const auto [name, nameFonts] = title("名前😀");
    EXPECT_NE(nameFonts.find("NotoSansCJKjp-Bold"), std::string::npos) << nameFonts;
    EXPECT_NEAR(name.leftMm, 10, 1.5);
    // Two characters an em wide and an emoji of 1.25 em, against three marks of 0.58 em.
    EXPECT_NEAR(name.widthMm, 9 * 3.2, 2.5);
    EXPECT_GT(name.widthMm, questions.widthMm * 1.6);
    EXPECT_GT(name.coloured, 1000) << "the emoji in its colours";
    EXPECT_EQ(questions.coloured, 0);
}

TEST(TrackPlan, ReadsThePaperSizes) {
    EXPECT_EQ(ParsePaper("a4"), Paper::A4);
    EXPECT_EQ(ParsePaper("letter"), Paper::Letter);
    for (const char* bad : {"", "A4", "a3", "legal", "letter "}) {
        EXPECT_EQ(ParsePaper(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard
