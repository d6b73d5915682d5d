// Characters drawn on demand (platform/text/): a glyph drawn by the desktop's FreeType
// source, the glyph atlas made with its common Latin glyphs, a new glyph put in the atlas, and the
// texture updates the interface sends (one new glyph; a whole page) at the interface's line of 64
// pixels.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "app/OffscreenContext.h"
#include "app/render/GlyphTextures.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/GlyphSource.h"

namespace {

using ty::text::FontStyle;
using ty::text::Presentation;

constexpr float kLine = 64;

// Characters of a kind, one after another so no cache of the source answers twice.
char32_t Nth(int kind, std::int64_t i) {
    switch (kind) {
        case 0:  // Latin letters
            return static_cast<char32_t>(U'A' + i % 26);
        case 1:  // CJK ideographs
            return static_cast<char32_t>(0x4E00 + i % 20000);
        default:  // emoji
            return static_cast<char32_t>(0x1F600 + i % 80);
    }
}

void DrawWith(benchmark::State& state, std::unique_ptr<ty::text::GlyphSource> source) {
    const int kind = static_cast<int>(state.range(0));
    std::int64_t i = 0;
    std::size_t bytes = 0;
    for ([[maybe_unused]] auto _ : state) {
        const char32_t c = Nth(kind, i++);
        auto glyph = source->Draw(c, FontStyle::Regular,
                                  kind == 2 ? Presentation::Emoji : Presentation::Text);
        bytes += glyph ? glyph->pixels.size() : 0;
        benchmark::DoNotOptimize(glyph);
    }
    state.counters["bytes/glyph"] =
        benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(i));
    state.SetLabel(kind == 0 ? "latin" : kind == 1 ? "cjk" : "emoji");
}

void BM_GlyphDrawFreeType(benchmark::State& state) {
    DrawWith(state, ty::text::MakeGlyphSource(kLine));
}
BENCHMARK(BM_GlyphDrawFreeType)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The atlas as the interface makes it: the common Latin glyphs in both styles.
void BM_GlyphAtlasMade(benchmark::State& state) {
    ty::text::AtlasStats stats;
    std::size_t pages = 0;
    for ([[maybe_unused]] auto _ : state) {
        ty::text::GlyphAtlas atlas(ty::text::MakeGlyphSource(kLine));
        stats = atlas.stats();
        pages = atlas.pages().size();
    }
    state.counters["glyphs"] = stats.glyphs;
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["MiB"] = static_cast<double>(stats.bytes) / (1 << 20);
}
BENCHMARK(BM_GlyphAtlasMade)->Unit(benchmark::kMillisecond);

// A CJK character the atlas does not have yet: drawn, placed and copied onto its page.
void BM_GlyphAtlasNewCjk(benchmark::State& state) {
    ty::text::GlyphAtlas::Options options;
    options.preloadCommon = false;
    options.maxPages = 64;
    auto atlas = std::make_unique<ty::text::GlyphAtlas>(ty::text::MakeGlyphSource(kLine), options);
    std::int64_t i = 0;
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(atlas->Get(Nth(1, i++), FontStyle::Regular));
        if (i % 2000 == 0) {
            state.PauseTiming();
            atlas =
                std::make_unique<ty::text::GlyphAtlas>(ty::text::MakeGlyphSource(kLine), options);
            state.ResumeTiming();
        }
    }
    state.counters["glyphs/page"] = benchmark::Counter(static_cast<double>(atlas->stats().glyphs) /
                                                       static_cast<double>(atlas->pages().size()));
}
BENCHMARK(BM_GlyphAtlasNewCjk)->Unit(benchmark::kMicrosecond);

struct GlContext {
    Orvane::Toppleyard::app::OffscreenContext context;
    static GlContext& Get() {
        static GlContext c;
        return c;
    }
};

// What a frame sends to the GPU: one new CJK glyph's rectangle (0), or a whole new page
// (1), through glFinish. Every 200 glyphs (not timed) the atlas starts again, so each
// glyph finds room on the page it is sent to.
void BM_GlyphTextureUpdate(benchmark::State& state) {
    GlContext& gl = GlContext::Get();
    if (!gl.context.ok()) {
        state.SkipWithError(gl.context.error().c_str());
        return;
    }
    const bool wholePage = state.range(0) == 1;
    ty::text::GlyphAtlas::Options options;
    options.preloadCommon = false;
    std::unique_ptr<ty::text::GlyphAtlas> atlas;
    std::unique_ptr<Orvane::Toppleyard::app::GlyphTextures> textures;
    std::int64_t i = 0;
    std::size_t sent = 0;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        if (wholePage || i % 200 == 0) {
            textures.reset();
            atlas =
                std::make_unique<ty::text::GlyphAtlas>(ty::text::MakeGlyphSource(kLine), options);
            textures = std::make_unique<Orvane::Toppleyard::app::GlyphTextures>();
            if (!wholePage) {
                atlas->Get(U'A', FontStyle::Regular);
                textures->Sync(*atlas);
            }
        }
        atlas->BeginFrame();
        atlas->Get(Nth(1, i++), FontStyle::Regular);
        const std::size_t before = textures->uploads().bytes;
        state.ResumeTiming();
        textures->Sync(*atlas);
        glFinish();
        sent += textures->uploads().bytes - before;
    }
    state.counters["bytes"] = static_cast<double>(sent) / static_cast<double>(i);
    state.SetLabel(wholePage ? "a new page" : "one glyph");
}
BENCHMARK(BM_GlyphTextureUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
