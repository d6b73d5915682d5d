#include "platform/text/GlyphAtlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace ty::text {

namespace {

struct Range {
    char32_t first, last;
};

// Drawn when the atlas is made: what most names and every message of the game use.
constexpr std::array kCommon = {
    Range{0x0020, 0x007E},  // ASCII
    Range{0x00A0, 0x00FF},  // Latin-1
    Range{0x0100, 0x017F},  // Latin Extended-A
    Range{0x2010, 0x2027},  // dashes, quotes, bullets, the ellipsis
    Range{0x20AC, 0x20AC},  // the euro sign
};

std::uint64_t Key(char32_t c, FontStyle style, Presentation presentation) {
    return static_cast<std::uint64_t>(c) | (static_cast<std::uint64_t>(style) << 21) |
           (static_cast<std::uint64_t>(presentation) << 22);
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Presentation PresentationOf(char32_t c, char32_t next) {
    if (next == 0xFE0F) return Presentation::Emoji;
    if (next == 0xFE0E) return Presentation::Text;
    return DefaultsToEmoji(c) ? Presentation::Emoji : Presentation::Text;
}

GlyphAtlas::GlyphAtlas(std::unique_ptr<GlyphSource> source)
    : GlyphAtlas(std::move(source), Options{}) {}

GlyphAtlas::GlyphAtlas(std::unique_ptr<GlyphSource> source, Options options)
    : source_(std::move(source)), options_(options), line_(source_->Line()) {
    if (!options_.preloadCommon) return;
    for (const Range& r : kCommon) {
        for (char32_t c = r.first; c <= r.last; ++c) {
            for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
                Get(c, style, PresentationOf(c, 0));
            }
        }
    }
    for (AtlasPage& page : pages_) page.pinned = true;
}

GlyphAtlas::~GlyphAtlas() = default;

void GlyphAtlas::BeginFrame() {
    ++frame_;
}

const AtlasGlyph& GlyphAtlas::Get(char32_t c, FontStyle style, Presentation presentation) {
    const std::uint64_t key = Key(c, style, presentation);
    if (auto at = glyphs_.find(key); at != glyphs_.end()) {
        if (at->second.page >= 0)
            pages_[static_cast<std::size_t>(at->second.page)].lastUsed = frame_;
        return at->second;
    }
    AtlasGlyph glyph;
    if (!IsInvisible(c)) {
        std::optional<GlyphImage> image = source_->Draw(c, style, presentation);
        ++drawn_;
        const bool missing = !image;
        placingKey_ = key;
        if (missing) image = MissingBox();
        glyph = Place(*image);
        glyph.missing = missing;
        if (glyph.page < 0 && image->width > 0 && image->height > 0) {
            // No room on any page this frame: shown as a space, asked again next time.
            unplaced_ = glyph;
            return unplaced_;
        }
    }
    return glyphs_.emplace(key, glyph).first->second;
}

AtlasGlyph GlyphAtlas::Place(const GlyphImage& image) {
    AtlasGlyph glyph;
    glyph.advance = image.advance;
    glyph.colour = image.colour;
    if (image.width <= 0 || image.height <= 0) return glyph;
    const int pad = options_.padding;
    const int w = image.width + pad, h = image.height + pad;
    if (w + pad > options_.pageSize || h + pad > options_.pageSize) return glyph;
    int page = -1, x = 0, y = 0;
    for (std::size_t i = 0; i < pages_.size() && page < 0; ++i) {
        if (pages_[i].colour == image.colour && Fit(static_cast<int>(i), w, h, x, y)) {
            page = static_cast<int>(i);
        }
    }
    if (page < 0 && static_cast<int>(pages_.size()) < options_.maxPages) {
        page = NewPage(image.colour);
        if (!Fit(page, w, h, x, y)) return glyph;
    }
    if (page < 0) {
        // The page drawn from least recently, if not in this frame, is emptied for it.
        int victim = -1;
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            const AtlasPage& p = pages_[i];
            if (p.pinned || p.lastUsed >= frame_) continue;
            if (victim < 0 || p.lastUsed < pages_[static_cast<std::size_t>(victim)].lastUsed) {
                victim = static_cast<int>(i);
            }
        }
        if (victim < 0) return glyph;
        Empty(victim, image.colour);
        page = victim;
        if (!Fit(page, w, h, x, y)) return glyph;
    }
    AtlasPage& p = pages_[static_cast<std::size_t>(page)];
    const int channels = p.Channels();
    for (int row = 0; row < image.height; ++row) {
        std::copy_n(&image.pixels[PixelAt(0, row, image.width, channels)], image.width * channels,
                    &p.pixels[PixelAt(x, y + row, p.size, channels)]);
    }
    // The glyph with the clear border around it: a texture sent only these rectangles
    // shows every glyph whole and clear around it, whatever else it held before.
    const int x0 = std::max(0, x - pad), y0 = std::max(0, y - pad);
    const int x1 = std::min(p.size, x + image.width + pad);
    const int y1 = std::min(p.size, y + image.height + pad);
    p.dirty = Union(p.dirty, {x0, y0, x1 - x0, y1 - y0});
    p.lastUsed = frame_;
    space_[static_cast<std::size_t>(page)].keys.push_back(placingKey_);
    const auto size = static_cast<float>(p.size);
    glyph.page = page;
    glyph.u0 = static_cast<float>(x) / size;
    glyph.v0 = static_cast<float>(y) / size;
    glyph.u1 = static_cast<float>(x + image.width) / size;
    glyph.v1 = static_cast<float>(y + image.height) / size;
    glyph.x0 = image.left;
    glyph.y0 = line_.ascent - image.top;
    glyph.x1 = glyph.x0 + static_cast<float>(image.width);
    glyph.y1 = glyph.y0 + static_cast<float>(image.height);
    return glyph;
}

// Shelf packing: a glyph goes on the first shelf as tall as it (and not much taller) with
// room left, else on a new shelf at the bottom, else on any shelf tall enough.
bool GlyphAtlas::Fit(int page, int w, int h, int& x, int& y) {
    PageSpace& space = space_[static_cast<std::size_t>(page)];
    const int size = pages_[static_cast<std::size_t>(page)].size;
    const int pad = options_.padding;
    auto take = [&](Shelf& shelf) {
        x = shelf.x;
        y = shelf.y;
        shelf.x += w;
        return true;
    };
    for (Shelf& shelf : space.shelves) {
        if (h <= shelf.height && h * 10 >= shelf.height * 7 && shelf.x + w <= size) {
            return take(shelf);
        }
    }
    if (space.bottom + h <= size) {
        space.shelves.push_back({space.bottom, h, pad});
        space.bottom += h;
        return take(space.shelves.back());
    }
    for (Shelf& shelf : space.shelves) {
        if (h <= shelf.height && shelf.x + w <= size) return take(shelf);
    }
    return false;
}

int GlyphAtlas::NewPage(bool colour) {
    pages_.emplace_back();
    space_.emplace_back();
    const int page = static_cast<int>(pages_.size()) - 1;
    pages_.back().size = options_.pageSize;
    Clear(page, colour);
    return page;
}

void GlyphAtlas::Empty(int page, bool colour) {
    for (std::uint64_t key : space_[static_cast<std::size_t>(page)].keys) glyphs_.erase(key);
    Clear(page, colour);
    ++pages_[static_cast<std::size_t>(page)].serial;
    ++evictions_;
}

void GlyphAtlas::Clear(int page, bool colour) {
    AtlasPage& p = pages_[static_cast<std::size_t>(page)];
    PageSpace& space = space_[static_cast<std::size_t>(page)];
    space = {};
    space.bottom = options_.padding;
    p.colour = colour;
    p.pixels.assign(PixelBytes(p.size, p.size, p.Channels()), 0);
    p.dirty = {};
}

void GlyphAtlas::MarkUploaded(int page) {
    pages_[static_cast<std::size_t>(page)].dirty = {};
}

AtlasStats GlyphAtlas::stats() const {
    AtlasStats s;
    s.glyphs = static_cast<int>(glyphs_.size());
    s.drawn = drawn_;
    s.evictions = evictions_;
    for (const AtlasPage& p : pages_) s.bytes += p.pixels.size();
    return s;
}

std::vector<GlyphAtlas::Entry> GlyphAtlas::Entries() const {
    std::vector<Entry> out;
    out.reserve(glyphs_.size());
    for (const auto& [key, glyph] : glyphs_) {
        out.push_back({static_cast<char32_t>(key & 0x1FFFFF),
                       static_cast<FontStyle>((key >> 21) & 1),
                       static_cast<Presentation>((key >> 22) & 1), glyph});
    }
    return out;
}

// The box shown for a character no font has: an outline the size of a capital, standing
// on the baseline.
GlyphImage GlyphAtlas::MissingBox() const {
    GlyphImage box;
    const float lh = line_.height;
    box.width = std::max(3, static_cast<int>(std::lround(lh * 0.42f)));
    box.height = std::max(3, static_cast<int>(std::lround(lh * 0.6f)));
    box.left = lh * 0.07f;
    box.top = static_cast<float>(box.height);
    box.advance = static_cast<float>(box.width) + lh * 0.14f;
    const int stroke = std::max(1, static_cast<int>(std::lround(lh / 24)));
    box.pixels.assign(PixelBytes(box.width, box.height), 0);
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            const bool edge =
                x < stroke || y < stroke || x >= box.width - stroke || y >= box.height - stroke;
            if (edge) box.pixels[PixelAt(x, y, box.width)] = 255;
        }
    }
    return box;
}

}  // namespace ty::text
