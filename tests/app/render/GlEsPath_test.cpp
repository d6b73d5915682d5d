#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "RenderTestContext.h"
#include "app/render/DemoScene.h"
#include "app/render/GlApi.h"

// The browser draws through OpenGL ES 3.0 (WebGL 2). Mesa makes ES contexts too, so
// the renderer's ES path is drawn here beside the desktop's and the two compared.

namespace Orvane::Toppleyard::app::testing {
namespace {

using RendererOnGlEs = RenderTest;

TEST_F(RendererOnGlEs, DrawsTheDemoSceneAsTheCoreContextDoes) {
    const RenderScene scene = MakeDemoScene();
    const Image core = RenderImage(scene);
    ASSERT_EQ(CurrentGlApi(), GlApi::Core33);

    Image es;
    {
        OffscreenContext context(OffscreenContext::Driver::Headless, 1080, 1920, GlApi::Es30);
        ASSERT_TRUE(context.ok()) << context.error();
        EXPECT_EQ(CurrentGlApi(), GlApi::Es30) << context.window().GlDescription();
        std::string error;
        auto renderer = Renderer::Create(LivingRoom(), kDominoBodySize, &error);
        ASSERT_NE(renderer, nullptr) << error;
        RenderTarget target(1080, 1920, 4);
        ASSERT_TRUE(target.Valid());
        renderer->Render(scene, target);
        es = target.ReadPixels();
    }
    // The suite's context is current again for the tests after this one.
    SDL_GL_MakeCurrent(context_->window().Handle(), context_->window().GlContext());

    ASSERT_EQ(es.rgba.size(), core.rgba.size());
    std::size_t off = 0;
    int worst = 0;
    for (std::size_t i = 0; i < core.rgba.size(); ++i) {
        const int d = std::abs(static_cast<int>(core.rgba[i]) - static_cast<int>(es.rgba[i]));
        worst = std::max(worst, d);
        if (d > 2) ++off;
    }
    // The same program on the same rasteriser: at most a rounding apart anywhere.
    EXPECT_EQ(off, 0u) << "worst channel difference " << worst;
}

}  // namespace
}  // namespace Orvane::Toppleyard::app::testing
