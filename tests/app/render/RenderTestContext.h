#pragma once
// One hidden window, GL context, renderer and 1080x1920 target shared by the render
// tests (shader compilation on a software GL is too slow to repeat per test).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/OffscreenContext.h"
#include "app/render/CameraMath.h"
#include "app/render/RenderTarget.h"
#include "app/render/Renderer.h"
#include "scene/Scene.h"

namespace Orvane::Toppleyard::app::testing {

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (context_ != nullptr) return;
        context_ = std::make_unique<OffscreenContext>();
        error_ = context_->error();
        if (!context_->ok()) return;
        renderer_ = Renderer::Create(Orvane::Toppleyard::LivingRoom(),
                                     Orvane::Toppleyard::kDominoBodySize, &error_);
        target_ = std::make_unique<RenderTarget>(1080, 1920, 4);
    }

    void SetUp() override {
        // A machine without GL is a failure here, never a skip.
        ASSERT_TRUE(context_->ok()) << "no GL context: " << error_;
        ASSERT_NE(renderer_, nullptr) << "renderer failed: " << error_;
        ASSERT_TRUE(target_->Valid());
    }

    static Image RenderImage(const RenderScene& scene) {
        renderer_->Render(scene, *target_);
        return target_->ReadPixels();
    }

    static ScreenPoint Project(const RenderScene& scene, Vec3 world) {
        return WorldToScreen(scene.camera, world, target_->Width(), target_->Height());
    }

    // Declared first: the context outlives what was made in it.
    static inline std::unique_ptr<OffscreenContext> context_;
    static inline std::unique_ptr<Renderer> renderer_;
    static inline std::unique_ptr<RenderTarget> target_;
    static inline std::string error_;
};

// Mean colour of the (2r+1)^2 pixels around (x, y).
struct MeanColor {
    float r = 0, g = 0, b = 0;
    float Luma() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

inline MeanColor Sample(const Image& image, float x, float y, int r = 2) {
    MeanColor m;
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            Image::Pixel p = image.At(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
            m.r += static_cast<float>(p.r), m.g += static_cast<float>(p.g),
                m.b += static_cast<float>(p.b);
            ++n;
        }
    m.r /= static_cast<float>(n), m.g /= static_cast<float>(n), m.b /= static_cast<float>(n);
    return m;
}

}  // namespace Orvane::Toppleyard::app::testing
