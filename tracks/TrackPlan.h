#pragma once
// The printed build plan of a track: pages at true scale (1:1) to lay on the
// floor and set real dominoes on. A cover page gives the track's size, the
// number of dominoes, how many of each colour and a map of the pages; the pages
// after it tile the track's extent with a small overlap, each with alignment
// marks shared with its neighbours and a 10 cm bar to check the print's scale.
// Every domino's footprint is drawn where it stands, turned as it stands, in
// its colour and numbered in track order.
//
// LayOutPlan and DrawPlan are pure: a track in, pages (ty::pdf::PageDocument)
// out; WritePlan writes them through the engine's page writer. The pages show
// the board from above in plan space, millimetres: board +z runs down the page
// and board +x, to the right of a viewer facing +z, to the left (x is negated,
// so that the plan is not the track's mirror image).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/DominoLayout.h"
#include "model/DominoSettings.h"
#include "platform/Result.h"
#include "platform/pdf/PageDocument.h"

namespace Orvane::Toppleyard {

struct PlanColor {
    std::string name;
    Rgba rgba;
};

// What the plan draws: the track's records in board space (position and
// rotation are read), the palette index each domino shows, and the palette.
struct PlanTrack {
    std::string name;  // the track's name, on every page
    std::vector<Domino> dominoes;
    std::vector<int32_t> colors;  // palette index per domino, same order
    std::vector<PlanColor> palette;
    DominoSize size = kDominoSize;
};

// The palette's colours with their names; a colour without a name is called
// "colour N" (N from 1).
std::vector<PlanColor> PlanPalette(const std::vector<Rgba>& colors,
                                   const std::vector<std::string>& names);

// The palette index each record of `layout` shows when the track is spawned
// afresh: a SOLID record its own index (clamped into the palette, as the
// palette reads it), FLOW records the palette in turn from its first colour,
// RANDOM records a seeded sequence, the same for the same track.
std::vector<int32_t> ResolveColors(const DominoLayout& layout, int32_t paletteSize);

enum class Paper { A4, Letter };
// "a4" or "letter"; nullopt for anything else.
std::optional<Paper> ParsePaper(std::string_view name);
ty::pdf::PaperSize PaperSizeOf(Paper paper);

struct PlanOptions {
    Paper paper = Paper::A4;
    double overlapMm = 15;  // how far neighbouring pages overlap
};

// One printed page of the track: a rectangle of board space, in millimetres.
struct PlanTile {
    int32_t column = 0, row = 0;    // in the grid of tiles, from the top-left
    double left = 0, top = 0;       // plan space of its top-left corner
    std::string name;               // "A1": column letter, row number
    int32_t page = 0;               // its page number in the document (the cover is 1)
    std::vector<int32_t> dominoes;  // the dominoes whose footprint reaches into it
};

// Where everything goes, before it is drawn.
struct PlanLayout {
    using Footprint = std::array<ty::pdf::Point, 4>;  // in plan space
    std::vector<Footprint> footprints;                // per domino
    // Per domino: whether its number is printed. Every tenth number (and the
    // first) always is; the others when the number fits inside the footprint
    // at a legible size and the footprint clears its neighbours in track order.
    std::vector<bool> numbered;
    std::vector<bool> numberInside;                 // per domino: printed inside its footprint
    double numberSize = 0;                          // em size of the numbers inside footprints, mm
    std::vector<int32_t> colorCounts;               // per palette index
    double minX = 0, minZ = 0, maxX = 0, maxZ = 0;  // the drawn extent, plan space
    double tileWidth = 0, tileHeight = 0;           // plan mm one page shows
    double stepX = 0, stepZ = 0;                    // from one tile to the next
    double gridLeft = 0, gridTop = 0;               // plan space of the grid's corner
    int32_t columns = 0, rows = 0;
    std::vector<PlanTile> tiles;  // tiles that show something, row by row
    // Wider or longer than kMaxPlanExtentMm: no grid and no tiles are laid out.
    bool tooLarge = false;
    // The tile at a cell of the grid; null where the grid shows nothing.
    const PlanTile* TileAt(int32_t column, int32_t row) const;
};

// The most a plan spans each way: a kilometre.
inline constexpr double kMaxPlanExtentMm = 1e6;

PlanLayout LayOutPlan(const PlanTrack& track, const PlanOptions& options);
// The cover page and one page per tile.
ty::pdf::PageDocument DrawPlan(const PlanTrack& track, const PlanLayout& layout,
                               const PlanOptions& options);

// What WritePlan wrote.
struct PlanFiles {
    int32_t pages = 0;  // in the PDF, the cover included
    int32_t columns = 0, rows = 0;
    std::vector<std::string> svgPages;  // one per page, when SVG was asked for
};

// The pages in words: "a cover and 1 page", "a cover and 9 pages".
std::string PagesInWords(const PlanFiles& files);

// Lays the plan out, draws it and writes it to `pdfPath`, and one SVG file per
// page into `svgDir` unless it is empty (named after the PDF's file name). A
// track too large for a plan is refused with a message, and so is a file of the
// plan that may not be replaced (ty::CheckOutputTarget) or that is `input` (the
// track file the plan was read from, when there is one): then nothing is written.
ty::Result<PlanFiles> WritePlan(const PlanTrack& track, const PlanOptions& options,
                                const std::string& pdfPath, const std::string& svgDir = {},
                                const std::string& input = {});

// The area of a page the track is drawn in, in page millimetres (the rest holds
// the header and the scale bar).
struct PlanFrame {
    double left = 0, top = 0, width = 0, height = 0;
};
PlanFrame TileFrame(Paper paper);

}  // namespace Orvane::Toppleyard
