/*
 * Records drawing calls as shapes appended to the page's list, without checking or drawing them.
 * Call order is therefore painting order, and a clip governs just the shapes recorded after it.
 */
#include "platform/pdf/PageDocument.h"

namespace ty::pdf {

void Page::Line(Point from, Point to, double width, Rgba color, bool dashed) {
    shapes_.emplace_back(LineShape{from, to, width, color, dashed});
}

void Page::Polygon(std::vector<Point> points, Rgba fill, Rgba outline, double outlineWidth) {
    shapes_.emplace_back(PolygonShape{std::move(points), fill, outline, outlineWidth});
}

void Page::Rectangle(Point topLeft, double width, double height, Rgba fill, Rgba outline,
                     double outlineWidth) {
    // The corners run clockwise on the page, as y grows downwards.
    Polygon({topLeft,
             {topLeft.x + width, topLeft.y},
             {topLeft.x + width, topLeft.y + height},
             {topLeft.x, topLeft.y + height}},
            fill, outline, outlineWidth);
}

void Page::Text(TextShape text) {
    shapes_.emplace_back(std::move(text));
}

void Page::Clip(Point topLeft, double width, double height) {
    shapes_.emplace_back(ClipShape{topLeft, width, height});
}

void Page::EndClip() {
    // The default shape has zero size, which ends clipping.
    shapes_.emplace_back(ClipShape{});
}

}  // namespace ty::pdf
