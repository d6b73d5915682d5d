#include "platform/pdf/PageDocument.h"

#include "platform/pdf/PageWriter.h"

namespace ty::pdf {

std::vector<std::string> SvgPagePaths(std::size_t pages, const std::string& dir,
                                      std::string_view stem) {
    std::size_t digits = 2;
    for (std::size_t n = pages; n >= 100; n /= 10) ++digits;
    std::vector<std::string> paths;
    paths.reserve(pages);
    for (std::size_t page = 1; page <= pages; ++page) {
        const std::string number = std::to_string(page);
        paths.push_back(dir + "/" + std::string(stem) + "-" +
                        std::string(digits > number.size() ? digits - number.size() : 0, '0') +
                        number + ".svg");
    }
    return paths;
}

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
