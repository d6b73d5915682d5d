#pragma once
// A document of printed pages, drawn in millimetres at true scale: lines,
// filled polygons and text, recorded per page and written out by PageWriter.h.
// Page coordinates start at the page's top-left corner, x to the right and y
// down; one unit is one millimetre on the printed sheet.

#include <string>
#include <variant>
#include <vector>

#include "platform/Math.h"

namespace ty::pdf {

struct Point {
    double x = 0, y = 0;  // millimetres from the page's top-left corner
    bool operator==(const Point&) const = default;
};

struct PaperSize {
    double width = 0, height = 0;  // millimetres, portrait
};
inline constexpr PaperSize kA4{210.0, 297.0};
inline constexpr PaperSize kLetter{215.9, 279.4};

struct LineShape {
    Point from, to;
    double width = 0.3;  // stroke width, millimetres
    Rgba color{0, 0, 0, 1};
    bool dashed = false;
};

// A closed polygon, filled and optionally outlined.
struct PolygonShape {
    std::vector<Point> points;
    Rgba fill{0, 0, 0, 1};
    Rgba outline{0, 0, 0, 1};
    double outlineWidth = 0;  // millimetres; 0: no outline
};

enum class Align { Left, Centre, Right };

// One line of text. `at` is the anchor: the left end, middle or right end of the
// text's baseline (by `align`), moved down by half the text's height when
// `middle` is set so that the text is centred on `at`. The text turns about
// `at` by `degrees`, clockwise on the page.
struct TextShape {
    Point at;
    std::string text;  // UTF-8; a byte that is not is drawn as U+FFFD
    double size = 4;   // the font's em size, millimetres
    Rgba color{0, 0, 0, 1};
    Align align = Align::Left;
    bool middle = false;
    bool bold = false;
    double degrees = 0;
};

// Everything after it on the page is drawn only inside the rectangle, until the
// next clip; a clip of zero size ends clipping.
struct ClipShape {
    Point topLeft;
    double width = 0, height = 0;
};

using Shape = std::variant<LineShape, PolygonShape, TextShape, ClipShape>;

class Page {
public:
    void Line(Point from, Point to, double width, Rgba color, bool dashed = false);
    void Polygon(std::vector<Point> points, Rgba fill, Rgba outline = {0, 0, 0, 1},
                 double outlineWidth = 0);
    void Rectangle(Point topLeft, double width, double height, Rgba fill,
                   Rgba outline = {0, 0, 0, 1}, double outlineWidth = 0);
    void Text(TextShape text);
    void Clip(Point topLeft, double width, double height);
    void EndClip();

    // The shapes in drawing order.
    const std::vector<Shape>& shapes() const { return shapes_; }

private:
    std::vector<Shape> shapes_;
};

struct PageDocument {
    std::string title;  // the document's title, in the file's metadata
    PaperSize paper = kA4;
    std::vector<Page> pages;
};

}  // namespace ty::pdf
