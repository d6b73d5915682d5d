#include "app/UiDrawer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/render/DrawListRenderer.h"
#include "app/render/Gl.h"
#include "app/render/GlyphTextures.h"
#include "model/Types.h"
#include "platform/Utf8.h"
#include "platform/World.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/ui/Ui.h"
#include "stage/GameIcons.h"

namespace Orvane::Toppleyard::app {

namespace {

// The size the font files are loaded at. Text and TextSize pass their own size with each call, so
// one loaded font serves all labels.
constexpr float kAtlasFontSize = 64.0f;
constexpr float kPi = 3.14159265f;

// The look: dark glass, warm accent, soft white text.
const Rgba kGlass{0.17f, 0.19f, 0.25f, 0.92f};
const Rgba kGlassPressed{0.30f, 0.33f, 0.42f, 0.95f};
// Marks what is active or primary: primary buttons, the filled part of a slider, and the rim and
// caret of a focused field.
const Rgba kAccent{1.00f, 0.55f, 0.16f, 1.0f};
const Rgba kAccentPressed{0.88f, 0.42f, 0.08f, 1.0f};
const Rgba kSelected{0.16f, 0.72f, 0.70f, 1.0f};
const Rgba kText{0.97f, 0.97f, 0.99f, 1.0f};
// Bars and cards fall back to these two colours when the element's background has zero alpha,
// which the painters read as no colour given.
const Rgba kBarDefault{0.08f, 0.09f, 0.12f, 0.78f};
const Rgba kCardDefault{0.10f, 0.11f, 0.15f, 0.88f};

// Packs a colour for ImGui, with the extra alpha multiplied into the colour's own. Channels are
// clamped and rounded: kGlass at 0.92 under an alpha of 0.45 gives 0.414, stored as 106.
ImU32 Col(Rgba c, float alpha = 1.0f) {
    auto u = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return IM_COL32(u(c.r), u(c.g), u(c.b), u(c.a * alpha));
}

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Brightness as a weighted sum in which green counts most. The weights add up to 1, so white gives
// 1; the channels are used as stored, without linearising them.
float Luma(Rgba c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Climbs the parents from the object itself, so the root counts as being under itself.
bool IsUnder(const ty::Object& o, const ty::Object& root) {
    for (const ty::Object* at = &o; at; at = at->parent()) {
        if (at == &root) return true;
    }
    return false;
}

}  // namespace

struct UiDrawer::Impl {
    ImGuiContext* context = nullptr;
    using Style = ty::text::FontStyle;
    static constexpr Style regular = Style::Regular;
    static constexpr Style bold = Style::Bold;
    std::unique_ptr<ty::text::GlyphAtlas> glyphs;
    GlyphTextures glyphTextures;
    std::unique_ptr<DrawListRenderer> gl;  // draws ImGui's lists (before the context goes)
    float scale = 1;                       // render pixels per interface unit
    ImDrawList* dl = nullptr;
    const UiHighlight* highlight = nullptr;
    double time = 0;
    std::vector<ty::ui::Element*> elements;
    UiDrawStats stats;

    ~Impl() {
        if (!context) return;
        ImGui::SetCurrentContext(context);
        gl.reset();
        ImGui::DestroyContext(context);
    }

    bool Init(std::string* error) {
        IMGUI_CHECKVERSION();
        ImGuiContext* previous = ImGui::GetCurrentContext();
        context = ImGui::CreateContext();
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        LoadFonts(io);
        std::string why;
        gl = DrawListRenderer::Create(io, &why);
        ImGui::SetCurrentContext(previous);
        if (!gl) {
            if (error) *error = "the interface's drawing did not start: " + why;
            return false;
        }
        return true;
    }

    // ImGui's own font atlas is only where its shapes take their white pixel from: one
    // character of its built-in font. The interface's text comes from the glyph atlas.
    void LoadFonts(ImGuiIO& io) {
        io.Fonts->Flags |= ImFontAtlasFlags_NoMouseCursors;
        ImFontConfig config;
        static const ImWchar space[] = {0x0020, 0x0020, 0};
        config.GlyphRanges = space;
        io.Fonts->AddFontDefault(&config);
        glyphs = std::make_unique<ty::text::GlyphAtlas>(ty::text::MakeGlyphSource(kAtlasFontSize));
    }

    // ---- geometry ----
    ImVec2 P(float x, float y) const { return {x * scale, y * scale}; }

    // ---- text ----
    // A line of text as the atlas' glyphs, each with where it starts on the line.
    template <typename Visit>
    void ForEachGlyph(Style style, std::string_view text, Visit&& visit) {
        std::size_t pos = 0;
        char32_t c = 0;
        bool have = false;
        auto next = [&]() {
            if (pos >= text.size()) return false;
            if (!ty::utf8::Next(text, pos, c)) c = U'\uFFFD';
            return true;
        };
        have = next();
        float x = 0;
        while (have) {
            const char32_t current = c;
            const bool more = next();
            const ty::text::AtlasGlyph glyph =
                glyphs->Get(current, style, ty::text::PresentationOf(current, more ? c : 0));
            visit(glyph, x);
            x += glyph.advance;
            have = more;
        }
    }

    ImVec2 TextSize(Style style, float size, std::string_view text) {
        float width = 0;
        ForEachGlyph(style, text,
                     [&](const ty::text::AtlasGlyph& g, float x) { width = x + g.advance; });
        return {width * size / glyphs->lineHeight(), size};
    }

    // One line of text with its top left at `at`, `size` pixels tall. Emoji keep their own
    // colours, faded as the text is, unless `silhouette` (a shadow) has them in `col` too.
    void AddText(Style style, float size, ImVec2 at, ImU32 col, std::string_view text,
                 bool silhouette = false) {
        const float k = size / glyphs->lineHeight();
        const ImU32 own =
            silhouette ? col : (col & IM_COL32_A_MASK) | (IM_COL32_WHITE & ~IM_COL32_A_MASK);
        unsigned texture = 0;
        ForEachGlyph(style, text, [&](const ty::text::AtlasGlyph& g, float x) {
            if (g.page < 0) return;
            const unsigned t = glyphTextures.Texture(*glyphs, g.page);
            if (t != texture) {
                if (texture) dl->PopTextureID();
                dl->PushTextureID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(t)));
                texture = t;
            }
            dl->PrimReserve(6, 4);
            dl->PrimRectUV({at.x + (x + g.x0) * k, at.y + g.y0 * k},
                           {at.x + (x + g.x1) * k, at.y + g.y1 * k}, {g.u0, g.v0}, {g.u1, g.v1},
                           g.colour ? own : col);
        });
        if (texture) dl->PopTextureID();
    }

    // Splits text into lines no wider than width (words kept whole when possible).
    std::vector<std::string> Wrap(Style font, float size, const std::string& text, float width) {
        std::vector<std::string> lines;
        std::string line;
        std::size_t i = 0;
        while (i <= text.size()) {
            std::size_t end = text.find_first_of(" \n", i);
            if (end == std::string::npos) end = text.size();
            const std::string word = text.substr(i, end - i);
            std::string candidate = line;
            if (!candidate.empty()) candidate += ' ';
            candidate += word;
            if (!line.empty() && TextSize(font, size, candidate).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (end < text.size() && text[end] == '\n') {
                lines.push_back(line);
                line.clear();
            }
            i = end + 1;
        }
        if (!line.empty() || lines.empty()) lines.push_back(line);
        return lines;
    }

    // Text in a box (render pixels), centred or left-aligned, vertically centred,
    // wrapped to the box width, shrunk when it does not fit.
    void Text(Style font, float size, const std::string& text, ImVec2 lo, ImVec2 hi, Rgba color,
              float alpha, bool centered, bool shadow) {
        if (text.empty()) return;
        const float width = std::max(1.0f, hi.x - lo.x);
        std::vector<std::string> lines = Wrap(font, size, text, width);
        float lineHeight = size * 1.15f;
        // Shrink until the lines fit the height (and a single word fits the width).
        for (int tries = 0; tries < 6; ++tries) {
            float widest = 0;
            for (const auto& l : lines) widest = std::max(widest, TextSize(font, size, l).x);
            const float height = static_cast<float>(lines.size()) * lineHeight;
            if (height <= (hi.y - lo.y) * 1.1f + 1 && widest <= width + 1) break;
            size *= 0.88f;
            lineHeight = size * 1.15f;
            lines = Wrap(font, size, text, width);
        }
        float y = (lo.y + hi.y) * 0.5f - static_cast<float>(lines.size()) * lineHeight * 0.5f +
                  (lineHeight - size) * 0.5f;
        for (const auto& l : lines) {
            const float w = TextSize(font, size, l).x;
            const float x = centered ? (lo.x + hi.x - w) * 0.5f : lo.x;
            if (shadow) {
                const float o = std::max(1.0f, size * 0.05f);
                AddText(font, size, {x + o, y + o}, Col({0, 0, 0, 0.55f}, alpha), l, true);
            }
            AddText(font, size, {x, y}, Col(color, alpha), l);
            y += lineHeight;
        }
    }

    // ---- icons ----
    // A domino seen from above, lying across a path at p heading along dir.
    void DominoMark(ImVec2 p, ImVec2 dir, float s, ImU32 col) {
        const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        // A zero direction has no heading and would divide by zero below.
        if (len <= 0) return;
        // f is the unit vector along the path and r is at right angles to it.
        const ImVec2 f{dir.x / len, dir.y / len}, r{-f.y, f.x};
        // Half measures: the mark is 0.22 of the icon wide across the path and 0.07 thick along
        // it.
        const float hw = s * 0.11f, ht = s * 0.035f;
        ImVec2 q[4] = {{p.x + r.x * hw + f.x * ht, p.y + r.y * hw + f.y * ht},
                       {p.x - r.x * hw + f.x * ht, p.y - r.y * hw + f.y * ht},
                       {p.x - r.x * hw - f.x * ht, p.y - r.y * hw - f.y * ht},
                       {p.x + r.x * hw - f.x * ht, p.y + r.y * hw - f.y * ht}};
        dl->AddConvexPolyFilled(q, 4, col);
    }

    // Dominoes along a path given as points (evenly spaced by index).
    void DominoPath(const std::vector<ImVec2>& pts, float s, ImU32 col, int count) {
        // A path needs a segment to give the marks a direction; with fewer points there is nothing
        // to draw.
        if (pts.size() < 2) return;
        // Path length from the start to each point, so marks can be spaced by distance even where
        // the points are not.
        std::vector<float> acc(pts.size(), 0);
        for (std::size_t i = 1; i < pts.size(); ++i) {
            const float dx = pts[i].x - pts[i - 1].x, dy = pts[i].y - pts[i - 1].y;
            acc[i] = acc[i - 1] + std::sqrt(dx * dx + dy * dy);
        }
        const float total = acc.back();
        // Kept across the marks: their distances only grow, so the search for the right segment
        // goes on from where it stopped.
        std::size_t j = 1;
        for (int k = 0; k < count; ++k) {
            // Each mark takes the middle of its equal share of the path: five marks sit at 0.1,
            // 0.3, 0.5, 0.7 and 0.9 of the length, clear of both ends.
            const float d = total * (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
            while (j + 1 < pts.size() && acc[j] < d) ++j;
            const float seg = acc[j] - acc[j - 1];
            // Points that coincide make a segment of no length; the mark then falls on its first
            // point and DominoMark skips it for lack of a direction.
            const float t = seg > 0 ? (d - acc[j - 1]) / seg : 0;
            const ImVec2 a = pts[j - 1], b = pts[j];
            DominoMark({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, {b.x - a.x, b.y - a.y}, s,
                       col);
        }
    }

    // Angles are in radians from the right-hand side, and since y points down on the screen,
    // growing angles run clockwise.
    void Arc(ImVec2 c, float r, float a0, float a1, ImU32 col, float thick) {
        // Removes points left in the shared path, which would otherwise be joined to this arc.
        dl->PathClear();
        dl->PathArcTo(c, r, a0, a1, 24);
        dl->PathStroke(col, 0, thick);
    }

    // A filled triangle with its point at tip, as long as size and 1.2 times as wide. The
    // direction may have any length except zero, because it is divided by its length without a
    // check.
    void ArrowHead(ImVec2 tip, ImVec2 dir, float size, ImU32 col) {
        const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        const ImVec2 f{dir.x / len, dir.y / len}, r{-f.y, f.x};
        dl->AddTriangleFilled(
            tip, {tip.x - f.x * size + r.x * size * 0.6f, tip.y - f.y * size + r.y * size * 0.6f},
            {tip.x - f.x * size - r.x * size * 0.6f, tip.y - f.y * size - r.y * size * 0.6f}, col);
    }

    // Draws a symbol centred at c in a box of side s; false for none.
    bool DrawIcon(ty::ui::Icon icon, ImVec2 c, float s, ImU32 col) {
        const float t = std::max(1.5f, s * 0.075f);
        auto at = [&](float x, float y) { return ImVec2{c.x + x * s, c.y + y * s}; };
        // None (0) and any id the game does not name draw nothing.
        if (GameIconOf(icon) < kFirstGameIcon || GameIconOf(icon) > kLastGameIcon) return false;
        switch (GameIconOf(icon)) {
            case GameIcon::Straight: {
                DominoPath({at(0, 0.42f), at(0, -0.42f)}, s, col, 5);
                break;
            }
            case GameIcon::CurveLeftSmall:
                return QuarterTurn(c, s, col, true, 0.42f);
            case GameIcon::CurveRightSmall:
                return QuarterTurn(c, s, col, false, 0.42f);
            case GameIcon::CurveLeftMedium:
                return QuarterTurn(c, s, col, true, 0.62f);
            case GameIcon::CurveRightMedium:
                return QuarterTurn(c, s, col, false, 0.62f);
            case GameIcon::CurveLeftLarge:
                return QuarterTurn(c, s, col, true, 0.82f);
            case GameIcon::CurveRightLarge:
                return QuarterTurn(c, s, col, false, 0.82f);
            case GameIcon::CurveCustom:
                return CustomCurve(c, s, col);
            case GameIcon::Line: {
                std::vector<ImVec2> pts;
                for (int i = 0; i <= 20; ++i) {
                    const float u = static_cast<float>(i) / 20.0f;
                    pts.push_back(at(0.28f * std::sin(u * 2 * kPi), 0.42f - 0.84f * u));
                }
                DominoPath(pts, s, col, 8);
                break;
            }
            case GameIcon::Diamond: {
                const ImVec2 top = at(0, -0.44f), left = at(-0.3f, 0), bottom = at(0, 0.44f),
                             right = at(0.3f, 0);
                DominoPath({bottom, left, top}, s, col, 5);
                DominoPath({bottom, right, top}, s, col, 5);
                break;
            }
            case GameIcon::Erase: {
                // A row of dominoes struck through.
                DominoPath({at(0, 0.42f), at(0, -0.42f)}, s, col, 4);
                dl->AddLine(at(-0.34f, 0.3f), at(0.34f, -0.3f), col, t * 1.6f);
                break;
            }
            case GameIcon::From: {
                // A run leaving a marked domino sideways.
                dl->AddCircle(at(-0.2f, 0.28f), 0.13f * s, col, 24, t);
                DominoPath({at(-0.2f, 0.28f), at(0.05f, -0.05f), at(0.3f, -0.42f)}, s, col, 4);
                break;
            }
            case GameIcon::Undo:
            case GameIcon::Redo: {
                const float dir = GameIconOf(icon) == GameIcon::Undo ? 1.0f : -1.0f;
                const float r = 0.28f * s;
                if (dir > 0) {
                    Arc({c.x, c.y + 0.05f * s}, r, -kPi * 0.95f, kPi * 0.45f, col, t);
                    ArrowHead(at(-0.28f, -0.05f), {0.25f, 1.0f}, s * 0.2f, col);
                } else {
                    Arc({c.x, c.y + 0.05f * s}, r, kPi * 0.55f, kPi * 1.95f, col, t);
                    ArrowHead(at(0.28f, -0.05f), {-0.25f, 1.0f}, s * 0.2f, col);
                }
                break;
            }
            case GameIcon::Save: {
                dl->AddRect(at(-0.32f, -0.34f), at(0.32f, 0.34f), col, s * 0.06f, 0, t);
                dl->AddRectFilled(at(-0.18f, -0.34f), at(0.14f, -0.12f), col);
                dl->AddRectFilled(at(-0.2f, 0.06f), at(0.2f, 0.34f), col, s * 0.03f);
                break;
            }
            case GameIcon::Open: {
                dl->AddRectFilled(at(-0.36f, -0.28f), at(-0.06f, -0.16f), col, s * 0.04f);
                dl->AddRect(at(-0.36f, -0.2f), at(0.36f, 0.3f), col, s * 0.05f, 0, t);
                break;
            }
            case GameIcon::New: {
                dl->AddRect(at(-0.26f, -0.36f), at(0.26f, 0.36f), col, s * 0.05f, 0, t);
                dl->AddLine(at(-0.12f, 0), at(0.12f, 0), col, t);
                dl->AddLine(at(0, -0.12f), at(0, 0.12f), col, t);
                break;
            }
            case GameIcon::Move: {
                dl->AddLine(at(-0.38f, 0), at(0.38f, 0), col, t);
                dl->AddLine(at(0, -0.38f), at(0, 0.38f), col, t);
                ArrowHead(at(0.42f, 0), {1, 0}, s * 0.16f, col);
                ArrowHead(at(-0.42f, 0), {-1, 0}, s * 0.16f, col);
                ArrowHead(at(0, 0.42f), {0, 1}, s * 0.16f, col);
                ArrowHead(at(0, -0.42f), {0, -1}, s * 0.16f, col);
                break;
            }
            case GameIcon::Adjust: {
                dl->AddCircle(c, 0.26f * s, col, 32, t);
                dl->AddCircleFilled(c, 0.07f * s, col);
                for (int i = 0; i < 4; ++i) {
                    const float a = kPi * 0.5f * static_cast<float>(i);
                    dl->AddLine(at(0.3f * std::cos(a), 0.3f * std::sin(a)),
                                at(0.44f * std::cos(a), 0.44f * std::sin(a)), col, t);
                }
                break;
            }
            case GameIcon::Settings: {
                for (int i = 0; i < 8; ++i) {
                    const float a = kPi * 0.25f * static_cast<float>(i);
                    dl->AddLine(at(0.2f * std::cos(a), 0.2f * std::sin(a)),
                                at(0.38f * std::cos(a), 0.38f * std::sin(a)), col, t * 1.8f);
                }
                dl->AddCircleFilled(c, 0.28f * s, col, 32);
                dl->AddCircleFilled(c, 0.11f * s, Col({0.12f, 0.13f, 0.17f, 1}), 24);
                break;
            }
            case GameIcon::Play: {
                dl->AddTriangleFilled(at(-0.2f, -0.32f), at(-0.2f, 0.32f), at(0.34f, 0), col);
                break;
            }
            case GameIcon::Pause: {
                dl->AddRectFilled(at(-0.24f, -0.3f), at(-0.06f, 0.3f), col, s * 0.03f);
                dl->AddRectFilled(at(0.06f, -0.3f), at(0.24f, 0.3f), col, s * 0.03f);
                break;
            }
            case GameIcon::Stop: {
                dl->AddRectFilled(at(-0.26f, -0.26f), at(0.26f, 0.26f), col, s * 0.05f);
                break;
            }
            case GameIcon::Back: {
                dl->AddRectFilled(at(-0.32f, -0.28f), at(-0.22f, 0.28f), col);
                dl->AddTriangleFilled(at(-0.2f, 0), at(0.3f, -0.3f), at(0.3f, 0.3f), col);
                break;
            }
            case GameIcon::Rewind: {
                Arc(c, 0.3f * s, -kPi * 0.3f, kPi * 1.3f, col, t);
                ArrowHead(at(0.27f, -0.15f), {0.4f, -1.0f}, s * 0.2f, col);
                break;
            }
            case GameIcon::Add: {
                dl->AddLine(at(-0.3f, 0), at(0.3f, 0), col, t * 1.8f);
                dl->AddLine(at(0, -0.3f), at(0, 0.3f), col, t * 1.8f);
                break;
            }
            case GameIcon::Flow: {
                const Rgba rainbow[] = {{0.93f, 0.3f, 0.3f}, {0.98f, 0.65f, 0.2f},
                                        {0.98f, 0.9f, 0.3f}, {0.35f, 0.8f, 0.4f},
                                        {0.3f, 0.6f, 0.95f}, {0.6f, 0.4f, 0.9f}};
                for (int i = 0; i < 6; ++i) {
                    const float x = -0.36f + 0.12f * static_cast<float>(i);
                    dl->AddRectFilled(at(x, -0.3f), at(x + 0.09f, 0.3f), Col(rainbow[i]),
                                      s * 0.02f);
                }
                break;
            }
            case GameIcon::Random: {
                dl->AddRect(at(-0.3f, -0.3f), at(0.3f, 0.3f), col, s * 0.1f, 0, t);
                for (auto d : {ImVec2{-0.14f, -0.14f}, ImVec2{0.14f, 0.14f}, ImVec2{0, 0},
                               ImVec2{0.14f, -0.14f}, ImVec2{-0.14f, 0.14f}}) {
                    dl->AddCircleFilled(at(d.x, d.y), 0.05f * s, col);
                }
                break;
            }
            case GameIcon::Done: {
                dl->AddPolyline(
                    std::vector<ImVec2>{at(-0.3f, 0.02f), at(-0.08f, 0.24f), at(0.32f, -0.22f)}
                        .data(),
                    3, col, 0, t * 1.4f);
                break;
            }
            case GameIcon::Confirm: {
                // Dominoes put down: two standing and an arrow dropping the next in.
                dl->AddRectFilled(at(-0.34f, -0.05f), at(-0.2f, 0.36f), col, s * 0.02f);
                dl->AddRectFilled(at(-0.1f, -0.05f), at(0.04f, 0.36f), col, s * 0.02f);
                dl->AddLine(at(0.24f, -0.38f), at(0.24f, 0.12f), col, t * 1.4f);
                ArrowHead(at(0.24f, 0.3f), {0, 1}, s * 0.22f, col);
                break;
            }
            case GameIcon::Cancel: {
                dl->AddLine(at(-0.24f, -0.24f), at(0.24f, 0.24f), col, t * 1.4f);
                dl->AddLine(at(-0.24f, 0.24f), at(0.24f, -0.24f), col, t * 1.4f);
                break;
            }
            case GameIcon::Place: {
                dl->AddCircle(at(0, 0.18f), 0.26f * s, col, 32, t);
                dl->AddLine(at(0, -0.4f), at(0, 0.08f), col, t * 1.4f);
                ArrowHead(at(0, 0.14f), {0, 1}, s * 0.2f, col);
                break;
            }
        }
        return true;
    }

    // Dominoes along a quarter turn of radius r (in box sides) to one side,
    // starting at the bottom heading up.
    bool QuarterTurn(ImVec2 c, float s, ImU32 col, bool left, float r) {
        auto at = [&](float x, float y) { return ImVec2{c.x + x * s, c.y + y * s}; };
        const float side = left ? -1.0f : 1.0f;
        // Set off by half the radius both ways, which centres the turn on c. A right turn of 0.42
        // runs from (-0.21, 0.21) to (0.21, -0.21) around a centre at (0.21, 0.21).
        const ImVec2 start = at(-side * r * 0.5f, r * 0.5f);
        const ImVec2 centre{start.x + side * r * s, start.y};
        std::vector<ImVec2> pts;
        for (int i = 0; i <= 16; ++i) {
            const float a = (kPi * 0.5f) * static_cast<float>(i) / 16.0f;
            // At angle 0 this is the start point and at a quarter turn the point straight above
            // the centre; side mirrors x for a left turn.
            pts.push_back({centre.x - side * r * s * std::cos(a), centre.y - r * s * std::sin(a)});
        }
        // Longer turns get more dominoes: the fraction is cut off, so radii 0.42, 0.62 and 0.82
        // give 5, 6 and 7.
        DominoPath(pts, s, col, static_cast<int>(3 + r * 5));
        return true;
    }

    bool CustomCurve(ImVec2 c, float s, ImU32 col) {
        auto at = [&](float x, float y) { return ImVec2{c.x + x * s, c.y + y * s}; };
        // The ends and the control point of a quadratic Bezier curve. The curve bends towards p1
        // without reaching it.
        const ImVec2 p0 = at(-0.1f, 0.42f), p1 = at(0.4f, -0.05f), p2 = at(-0.2f, -0.42f);
        std::vector<ImVec2> pts;
        for (int i = 0; i <= 20; ++i) {
            const float u = static_cast<float>(i) / 20.0f, v = 1 - u;
            pts.push_back({v * v * p0.x + 2 * u * v * p1.x + u * u * p2.x,
                           v * v * p0.y + 2 * u * v * p1.y + u * u * p2.y});
        }
        DominoPath(pts, s, col, 6);
        // Shows the control point as a handle, tied by a thin line to the curve's middle: index 10
        // of 0 to 20 is where u is 0.5.
        dl->AddCircleFilled(p1, s * 0.07f, col);
        dl->AddLine(p1, pts[10], col, std::max(1.0f, s * 0.03f));
        return true;
    }

    // ---- elements ----
    float DrawnAlpha(const ty::ui::Element& e) const {
        // Multiplies the alphas of panels and groups from the element's own object up to the root.
        // Two nested panels at half strength give 0.25, and one at zero hides all below it.
        float alpha = 1;
        for (const ty::Object* o = &e.object(); o; o = o->parent()) {
            if (auto* p = o->GetComponent<ty::ui::Panel>()) alpha *= p->alpha();
            if (auto* g = o->GetComponent<ty::ui::PanelGroup>()) alpha *= g->alpha;
        }
        return alpha;
    }

    // Compares handles, so the highlighted object need not be looked up or still exist.
    bool Is(const ty::ui::Element& e, ty::ObjectHandle h) const { return e.object().handle() == h; }

    // The fill behind labels, images, notifications, scroll areas and plain elements. Bars and
    // cards have default colours; Plain, Pill and Round stay empty unless the element brings a
    // colour of its own.
    void Background(const ty::ui::Element& e, ImVec2 lo, ImVec2 hi, float alpha) {
        switch (e.style) {
            case ty::ui::Style::Bar: {
                const Rgba c = e.background.a > 0 ? e.background : kBarDefault;
                dl->AddRectFilled(lo, hi, Col(c, alpha));
                // A faint light line along the lower edge sets the bar off from what lies below
                // it.
                dl->AddLine({lo.x, hi.y - 1}, {hi.x, hi.y - 1}, Col({1, 1, 1, 0.08f}, alpha),
                            std::max(1.0f, 2 * scale));
                break;
            }
            case ty::ui::Style::Card: {
                const Rgba c = e.background.a > 0 ? e.background : kCardDefault;
                // Limiting the radius to half the height turns a low card into a pill instead of
                // letting its corners cross.
                const float r = std::min(44.0f * scale, (hi.y - lo.y) * 0.5f);
                // The shadow goes first and a little lower, so the card covers all of it but the
                // lower edge.
                dl->AddRectFilled({lo.x, lo.y + 8 * scale}, {hi.x, hi.y + 8 * scale},
                                  Col({0, 0, 0, 0.18f}, alpha), r);
                dl->AddRectFilled(lo, hi, Col(c, alpha), r);
                dl->AddRect(lo, hi, Col({1, 1, 1, 0.10f}, alpha), r, 0, std::max(1.0f, 2 * scale));
                break;
            }
            case ty::ui::Style::Invisible:
                break;
            case ty::ui::Style::Plain:
            case ty::ui::Style::Pill:
            case ty::ui::Style::Round:
                if (e.background.a > 0) {
                    // Pill and Round share one shape here, a rectangle with fully rounded ends; in
                    // a square box it becomes a circle.
                    const float r = e.style == ty::ui::Style::Plain ? 0 : (hi.y - lo.y) * 0.5f;
                    dl->AddRectFilled(lo, hi, Col(e.background, alpha), r);
                }
                break;
        }
    }

    // The body of a button or toggle: fill, icon and label.
    void Control(const ty::ui::Element& e, ImVec2 lo, ImVec2 hi, float alpha,
                 const std::string& label, ty::ui::Icon icon, Rgba fill, bool outlined) {
        // An invisible control shows neither icon nor label.
        if (e.style == ty::ui::Style::Invisible) return;
        const float w = hi.x - lo.x, h = hi.y - lo.y;
        const bool round = e.style == ty::ui::Style::Round;
        // A round control takes the largest circle its box holds; others get corners of 40
        // reference pixels, or less when they are low.
        const float radius = round ? std::min(w, h) * 0.5f : std::min(h * 0.5f, 40.0f * scale);
        const ImVec2 c{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
        // A soft drop shadow, the fill and a faint rim.
        if (round) {
            dl->AddCircleFilled({c.x, c.y + 6 * scale}, radius, Col({0, 0, 0, 0.28f}, alpha), 48);
            dl->AddCircleFilled(c, radius, Col(fill, alpha), 48);
            // Pulled in by one scaled pixel so the rim's stroke lies mostly on the disc.
            dl->AddCircle(c, radius - scale, Col({1, 1, 1, 0.25f}, alpha), 48, 3 * scale);
        } else {
            dl->AddRectFilled({lo.x, lo.y + 5 * scale}, {hi.x, hi.y + 5 * scale},
                              Col({0, 0, 0, 0.22f}, alpha), radius);
            dl->AddRectFilled(lo, hi, Col(fill, alpha), radius);
            dl->AddRect(lo, hi, Col({1, 1, 1, outlined ? 0.9f : 0.10f}, alpha), radius, 0,
                        (outlined ? 5.0f : 2.0f) * scale);
        }
        // Dark ink on bright fills that are mostly opaque, light ink elsewhere. The orange accent
        // has a brightness of about 0.62, under the limit of 0.75, so its text stays light.
        const Rgba ink = Luma(fill) > 0.75f && fill.a > 0.5f ? Rgba{0.1f, 0.1f, 0.12f, 1} : kText;
        const ImU32 inkCol = Col(ink, alpha);
        const bool hasIcon = icon != ty::ui::Icon::None;
        if (round) {
            // A round control shows its icon or its label, not both: the label is drawn only when
            // no icon was.
            if (!hasIcon || !DrawIcon(icon, c, std::min(w, h) * 0.62f, inkCol)) {
                // Within the square the circle holds, so a label of a few words
                // wraps and shrinks inside the rim rather than over it.
                const float inset = radius * (1.0f - 0.7071f) + 4 * scale;
                Text(bold, h * 0.45f, label, {c.x - radius + inset, c.y - radius + inset},
                     {c.x + radius - inset, c.y + radius - inset}, ink, alpha, true, false);
            }
            return;
        }
        // Proportions choose the layout, in reference pixels: 200 by 120 stacks the icon over the
        // label, 500 by 120 puts them side by side, and 200 by 80 has room for the label alone.
        const bool stacked = hasIcon && h >= 90 * scale && w <= 320 * scale;
        const bool inline_ = hasIcon && !stacked && w > 320 * scale;
        if (stacked) {
            const float iconSize = std::min(w * 0.6f, h * 0.5f);
            const bool drew = DrawIcon(icon, {c.x, lo.y + h * 0.38f}, iconSize, inkCol);
            if (drew) {
                Text(regular, std::min(30 * scale, h * 0.22f), label,
                     {lo.x + 6 * scale, lo.y + h * 0.68f}, {hi.x - 6 * scale, hi.y - 6 * scale},
                     ink, alpha, true, false);
                return;
            }
        } else if (inline_) {
            const float iconSize = h * 0.55f;
            // The width is measured at the size the text is drawn with, so icon, gap and label can
            // be centred as one group.
            const float fontSize = std::min(44 * scale, h * 0.36f);
            const float textW = TextSize(bold, fontSize, label).x;
            const float total = iconSize + 16 * scale + textW;
            const float x0 = c.x - total * 0.5f;
            if (DrawIcon(icon, {x0 + iconSize * 0.5f, c.y}, iconSize, inkCol)) {
                // The two spare pixels in the box keep rounding from wrapping a label that was
                // measured to fit exactly.
                Text(bold, fontSize, label, {x0 + iconSize + 16 * scale, lo.y},
                     {x0 + total + 2, hi.y}, ink, alpha, false, false);
                return;
            }
        }
        // Reached when there is no icon or no room for one: the label alone, centred in the box.
        Text(bold, std::min(44 * scale, h * 0.38f), label, {lo.x + 10 * scale, lo.y},
             {hi.x - 10 * scale, hi.y}, ink, alpha, true, false);
    }

    // Picks the fill from the button's state and leaves the drawing to Control. A background of
    // its own beats the primary colour, and pressing darkens it by a quarter; the built-in colours
    // have ready-made pressed versions.
    void DrawButton(const ty::ui::Button& b, ImVec2 lo, ImVec2 hi, float alpha) {
        const bool pressed = Is(b, highlight->pressed);
        Rgba fill = b.background.a > 0 ? b.background : (b.primary ? kAccent : kGlass);
        if (pressed)
            fill = b.background.a > 0 ? Mix(fill, {0, 0, 0, 1}, 0.25f)
                                      : (b.primary ? kAccentPressed : kGlassPressed);
        const bool usable = ty::ui::IsInteractable(b);
        // Fades the whole control, shadow and label included, by scaling the alpha handed on.
        if (!usable) alpha *= 0.45f;
        // Only buttons with their own background, such as colour swatches, can show the selection
        // outline; without a UiRoot in the world nothing counts as selected.
        const bool selected =
            b.background.a > 0 && b.world().FindObjectOfType<ty::ui::UiRoot>() &&
            b.world().FindObjectOfType<ty::ui::UiRoot>()->selected() == &b.object();
        Control(b, lo, hi, alpha, b.label, b.icon, fill, selected);
    }

    // Colours the toggle by its on state first and lightens that when pressed, so a held toggle
    // still shows whether it is on.
    void DrawToggle(const ty::ui::Toggle& t, ImVec2 lo, ImVec2 hi, float alpha) {
        Rgba fill = t.isOn() ? kSelected : kGlass;
        if (Is(t, highlight->pressed)) fill = Mix(fill, {1, 1, 1, 1}, 0.18f);
        if (!ty::ui::IsInteractable(t)) alpha *= 0.45f;
        Control(t, lo, hi, alpha, t.shownLabel(), t.icon, fill, false);
        // Round toggles go without the bar, since it would cut across the lower rim of the circle.
        if (t.isOn() && t.style != ty::ui::Style::Round) {
            // A bright bar under the selected tool.
            const float w = hi.x - lo.x;
            dl->AddRectFilled({lo.x + w * 0.3f, hi.y - 10 * scale},
                              {hi.x - w * 0.3f, hi.y - 4 * scale}, Col(kText, alpha), 3 * scale);
        }
    }

    void DrawSlider(const ty::ui::Slider& s, ImVec2 lo, ImVec2 hi, float alpha) {
        if (!ty::ui::IsInteractable(s)) alpha *= 0.45f;
        const float range = s.maxValue - s.minValue;
        const float t = range > 0 ? std::clamp((s.value() - s.minValue) / range, 0.0f, 1.0f) : 0;
        const float cy = (lo.y + hi.y) * 0.5f;
        const float th = std::max(4.0f, 14 * scale);
        const float knobR = std::max(th, (hi.y - lo.y) * ty::ui::Slider::kKnobRadius);
        const float x0 = lo.x + knobR, x1 = hi.x - knobR;
        const float kx = x0 + (x1 - x0) * t;
        dl->AddRectFilled({x0, cy - th * 0.5f}, {x1, cy + th * 0.5f}, Col({1, 1, 1, 0.22f}, alpha),
                          th);
        dl->AddRectFilled({x0, cy - th * 0.5f}, {kx, cy + th * 0.5f}, Col(kAccent, alpha), th);
        dl->AddCircleFilled({kx, cy + 4 * scale}, knobR, Col({0, 0, 0, 0.3f}, alpha), 32);
        dl->AddCircleFilled(
            {kx, cy}, knobR,
            Col(Is(s, highlight->pressed) ? Rgba{1, 0.9f, 0.8f, 1} : Rgba{1, 1, 1, 1}, alpha), 32);
        char text[16];
        std::snprintf(text, sizeof text, "%.1fx", static_cast<double>(s.value()));
        Text(bold, knobR * 0.62f, text, {kx - knobR, cy - knobR}, {kx + knobR, cy + knobR},
             {0.15f, 0.15f, 0.18f, 1}, alpha, true, false);
    }

    // Draws a light field with its text or, while that is empty, the grey placeholder. Focus shows
    // as a thicker accent rim and a caret.
    void DrawInput(const ty::ui::InputField& f, ImVec2 lo, ImVec2 hi, float alpha) {
        const bool focused = Is(f, highlight->focused);
        const float r = std::min((hi.y - lo.y) * 0.5f, 30 * scale);
        dl->AddRectFilled(lo, hi, Col({0.96f, 0.96f, 0.98f, 0.96f}, alpha), r);
        dl->AddRect(lo, hi, Col(focused ? kAccent : Rgba{1, 1, 1, 0.3f}, alpha), r, 0,
                    (focused ? 5.0f : 2.0f) * scale);
        const float size = std::min(46 * scale, (hi.y - lo.y) * 0.5f);
        const ImVec2 textLo{lo.x + 28 * scale, lo.y}, textHi{hi.x - 28 * scale, hi.y};
        if (f.text().empty()) {
            Text(regular, size, f.placeholder, textLo, textHi, {0.55f, 0.56f, 0.6f, 1}, alpha,
                 false, false);
        } else {
            Text(regular, size, f.text(), textLo, textHi, {0.1f, 0.1f, 0.12f, 1}, alpha, false,
                 false);
        }
        // The caret shows for the first 0.6 of each second. Time is the world's real time, so
        // slowed game time does not slow the blinking.
        if (focused && std::fmod(time, 1.0) < 0.6) {
            const float w = f.text().empty() ? 0 : TextSize(regular, size, f.text()).x;
            // Placed after the text as measured at full size, and held at the right margin when
            // the text is longer than the field.
            const float x = std::min(textLo.x + w + 3 * scale, textHi.x);
            const float cy = (lo.y + hi.y) * 0.5f;
            dl->AddLine({x, cy - size * 0.55f}, {x, cy + size * 0.55f}, Col(kAccent, alpha),
                        3 * scale);
        }
    }

    // The title has a fixed strip at the top and the message fills the space below it. The message
    // ends 170 reference pixels above the lower edge, a part this method leaves free.
    void DrawNotification(const ty::ui::Notification& n, ImVec2 lo, ImVec2 hi, float alpha) {
        Background(n, lo, hi, alpha);
        const float w = hi.x - lo.x;
        Text(bold, 54 * scale, n.title, {lo.x + 40 * scale, lo.y + 40 * scale},
             {lo.x + w - 40 * scale, lo.y + 120 * scale}, kText, alpha, true, false);
        Text(regular, 38 * scale, n.message, {lo.x + 50 * scale, lo.y + 130 * scale},
             {lo.x + w - 50 * scale, hi.y - 170 * scale}, {0.85f, 0.87f, 0.92f, 1}, alpha, true,
             false);
    }

    // A scroll area draws its background and, when there is more than it shows, a
    // thin bar in the margin to its right: where the view lies in the whole list.
    void DrawScrollArea(const ty::ui::ScrollArea& a, ImVec2 lo, ImVec2 hi, float alpha) {
        Background(a, lo, hi, alpha);
        const float range = a.maxScroll();
        // A list that fits entirely has nothing to scroll, and stopping here also keeps the
        // division below from a zero range.
        if (range <= 0) return;
        const float h = hi.y - lo.y;
        // The thumb takes the share of the list that is in view: 600 visible with 600 more to
        // scroll gives half the bar. It stops at 60 reference pixels so a long list still has a
        // visible thumb.
        const float thumb = std::max(60 * scale, h * a.rect.h / (a.rect.h + range));
        // Scrolled to the end, the offset is the bar's height less the thumb's, so the thumb rests
        // exactly on the lower edge.
        const float y = lo.y + (h - thumb) * a.scroll() / range;
        const float x = hi.x + 12 * scale, w = 8 * scale;
        dl->AddRectFilled({x, lo.y}, {x + w, hi.y}, Col({1, 1, 1, 0.08f}, alpha), w * 0.5f);
        dl->AddRectFilled({x, y}, {x + w, y + thumb}, Col({1, 1, 1, 0.45f}, alpha), w * 0.5f);
    }

    // A faint full circle, and over it the arc done so far, clockwise from
    // the top.
    void DrawProgressRing(const ty::ui::ProgressRing& r, ImVec2 lo, ImVec2 hi, float alpha) {
        const ImVec2 c{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
        const float thick = r.thickness * scale;
        // The stroke is centred on the radius, so half its thickness is taken off to keep the
        // outer edge inside the box.
        const float radius = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f - thick * 0.5f;
        dl->AddCircle(c, radius, Col({1, 1, 1, 0.18f}, alpha), 64, thick);
        const float done = std::clamp(r.progress, 0.0f, 1.0f);
        // Without progress there is no arc, and the faint circle stands alone.
        if (done <= 0) return;
        constexpr float kTop = -1.5707963f, kTurn = 6.2831853f;
        // Fewer segments for a shorter arc keep the curve equally smooth: a quarter gets 16 of the
        // 64, and a tiny one at least two.
        dl->PathArcTo(c, radius, kTop, kTop + kTurn * done,
                      std::max(2, static_cast<int>(64 * done)));
        dl->PathStroke(Col(r.color, alpha), 0, thick);
    }

    void DrawElement(ty::ui::Element& e, float alpha) {
        const ty::ui::Rect r = e.ScreenRect();
        const ImVec2 lo = P(r.x, r.y), hi = P(r.x + r.w, r.y + r.h);
        if (auto* b = dynamic_cast<ty::ui::Button*>(&e)) return DrawButton(*b, lo, hi, alpha);
        if (auto* t = dynamic_cast<ty::ui::Toggle*>(&e)) return DrawToggle(*t, lo, hi, alpha);
        if (auto* s = dynamic_cast<ty::ui::Slider*>(&e)) return DrawSlider(*s, lo, hi, alpha);
        if (auto* f = dynamic_cast<ty::ui::InputField*>(&e)) return DrawInput(*f, lo, hi, alpha);
        if (auto* n = dynamic_cast<ty::ui::Notification*>(&e))
            return DrawNotification(*n, lo, hi, alpha);
        if (auto* a = dynamic_cast<ty::ui::ScrollArea*>(&e))
            return DrawScrollArea(*a, lo, hi, alpha);
        if (auto* ring = dynamic_cast<ty::ui::ProgressRing*>(&e))
            return DrawProgressRing(*ring, lo, hi, alpha);
        if (auto* l = dynamic_cast<ty::ui::Label*>(&e)) {
            Background(e, lo, hi, alpha);
            const Style font = l->fontSize >= 34 ? bold : regular;
            Text(font, l->fontSize * scale, l->text, lo, hi, l->color, alpha, l->centered, true);
            return;
        }
        if (auto* im = dynamic_cast<ty::ui::Image*>(&e)) {
            Background(e, lo, hi, alpha);
            const float rr = std::min(hi.x - lo.x, hi.y - lo.y) * 0.25f;
            if (im->icon == ty::ui::Icon::None || im->color.a <= 0) {
                if (im->color.a > 0) dl->AddRectFilled(lo, hi, Col(im->color, alpha), rr);
            } else {
                DrawIcon(im->icon, {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f},
                         std::min(hi.x - lo.x, hi.y - lo.y), Col(im->color, alpha));
            }
            return;
        }
        Background(e, lo, hi, alpha);
    }

    void Draw(ty::World& world, unsigned framebuffer, int width, int height, const UiHighlight& hl,
              const ty::Object* only) {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
        io.DisplayFramebufferScale = {1, 1};
        io.DeltaTime = std::max(1e-4f, world.time().realDelta);
        time = world.time().realTime;
        glyphs->BeginFrame();
        // The interface keeps its shape on a target of another shape than the screen's
        // (a clip): it is drawn at the scale that fits, from the top left.
        const ty::ui::Viewport screen = ty::ui::ViewportOf(world.screen());
        scale = std::min(static_cast<float>(width) / screen.width,
                         static_cast<float>(height) / screen.height);
        highlight = &hl;

        ImGui::NewFrame();
        dl = ImGui::GetBackgroundDrawList();
        elements = world.FindObjectsOfType<ty::ui::Element>();
        const ty::ui::Element* modal = ty::ui::TopModal(world);
        for (ty::ui::Element* e : elements) {
            if (!e->enabled()) continue;
            if (only && !IsUnder(e->object(), *only)) continue;
            const float alpha = DrawnAlpha(*e);
            if (alpha <= 0.004f) continue;
            // Dim everything behind the dialog or question that takes the input.
            if (e == modal) {
                dl->AddRectFilled({0, 0}, {static_cast<float>(width), static_cast<float>(height)},
                                  Col({0, 0, 0, 0.35f}, alpha));
            }
            ty::ui::Rect view;
            if (!ty::ui::VisibleArea(*e, view)) {
                DrawElement(*e, alpha);
                continue;
            }
            // Inside a scroll area only the part within it shows.
            if (!e->ScreenRect().Overlaps(view)) continue;
            dl->PushClipRect(P(view.x, view.y), P(view.x + view.w, view.y + view.h), true);
            DrawElement(*e, alpha);
            dl->PopClipRect();
        }
        ImGui::Render();
        glyphTextures.Sync(*glyphs);
        gl->Draw(*ImGui::GetDrawData(), framebuffer, width, height);
        CountDrawn(*ImGui::GetDrawData());
        dl = nullptr;
        highlight = nullptr;
        ImGui::SetCurrentContext(previous);
    }

    void CountDrawn(const ImDrawData& data) {
        stats = {};
        for (int i = 0; i < data.CmdListsCount; ++i) {
            for (const ImDrawCmd& cmd : data.CmdLists[i]->CmdBuffer) {
                if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
                ++stats.drawCalls;
                stats.triangles += static_cast<int>(cmd.ElemCount / 3);
            }
        }
    }
};

// Returns null when the backend does not start, with the reason in error if one was given; the
// half-made Impl then cleans up after itself. A GL context has to be current.
std::unique_ptr<UiDrawer> UiDrawer::Create(std::string* error) {
    auto impl = std::make_unique<Impl>();
    if (!impl->Init(error)) return nullptr;
    return std::unique_ptr<UiDrawer>(new UiDrawer(std::move(impl)));
}

UiDrawer::UiDrawer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, because the unique_ptr has to know it to delete it.
UiDrawer::~UiDrawer() = default;

void UiDrawer::Draw(ty::World& world, unsigned framebuffer, int width, int height,
                    const UiHighlight& highlight, const ty::Object* only) {
    impl_->Draw(world, framebuffer, width, height, highlight, only);
}

const ty::text::GlyphAtlas& UiDrawer::glyphs() const {
    return *impl_->glyphs;
}

const GlyphUploads& UiDrawer::glyphUploads() const {
    return impl_->glyphTextures.uploads();
}

const UiDrawStats& UiDrawer::LastDrawStats() const {
    return impl_->stats;
}

}  // namespace Orvane::Toppleyard::app
