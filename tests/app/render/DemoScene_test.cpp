#include "app/render/DemoScene.h"

#include <cstdlib>
#include <filesystem>

#include "RenderTestContext.h"

namespace ty::app::testing {

using DemoScreenshot = RenderTest;

// The demo scene renders to a PNG file (TOPPLEYARD_RENDER_OUT names a folder to keep it).
TEST_F(DemoScreenshot, WritesPngOfTheCurve) {
    RenderScene scene = MakeDemoScene(300);
    const char* out = std::getenv("TOPPLEYARD_RENDER_OUT");
    std::filesystem::path dir = out != nullptr ? out : ::testing::TempDir();
    const char* names[] = {"demo_matte.png", "demo_glossy.png", "demo_wood.png"};
    for (int m = 0; m < 3; ++m) {
        scene.material = static_cast<DominoMaterial>(m);
        Image image = RenderImage(scene);
        std::filesystem::path path = dir / names[m];
        std::string error;
        ASSERT_TRUE(SavePng(image, path.string(), &error)) << error;
        EXPECT_GT(std::filesystem::file_size(path), 10000u);
        // A close look at the start of the spiral.
        RenderScene close = scene;
        Vec3 at = scene.dominoes.front().position;
        close.camera = LookAtCamera(at + Vec3{0.05f, 0.22f, -0.3f}, at);
        path = dir / ("close_" + std::string(names[m]));
        ASSERT_TRUE(SavePng(RenderImage(close), path.string(), &error)) << error;
    }
}

}  // namespace ty::app::testing
