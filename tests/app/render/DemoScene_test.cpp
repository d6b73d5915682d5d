/*
 * Renders the demo scene to PNG files that a person can look at, and checks that they get written.
 * Both tests build a RenderScene, draw it through the fixture's RenderImage, and pass the image to
 * SavePng. The output folder comes from the environment variable, or is the test temp folder when
 * that is unset. One test covers the three materials, the other the marks and previews laid over
 * the layout.
 */
#include "app/render/DemoScene.h"

#include <cstdlib>
#include <filesystem>

#include "RenderTestContext.h"

namespace Orvane::Toppleyard::app::testing {

using DemoScreenshot = RenderTest;

// The demo scene renders to a PNG file (TOPPLEYARD_RENDER_OUT names a folder to keep it).
TEST_F(DemoScreenshot, WritesPngOfTheCurve) {
    RenderScene scene = MakeDemoScene(300);
    const char* out = std::getenv("TOPPLEYARD_RENDER_OUT");
    std::filesystem::path dir = out != nullptr ? out : ::testing::TempDir();
    const char* names[] = {"demo_matte.png", "demo_glossy.png", "demo_wood.png"};
    for (int m = 0; m < 3; ++m) {
        // The index m picks both the material and the file name, so the enum values 0, 1 and 2
        // must keep the order of the names array.
        for (DominoInstance& d : scene.dominoes) d.material = static_cast<DominoMaterial>(m);
        Image image = RenderImage(scene);
        std::filesystem::path path = dir / names[m];
        std::string error;
        ASSERT_TRUE(SavePng(image, path.string(), &error)) << error;
        // A size floor catches an image with almost nothing in it, since a flat picture compresses
        // to very little.
        EXPECT_GT(std::filesystem::file_size(path), 10000u);
        // A close look at the start of the spiral.
        RenderScene close = scene;
        // front() needs at least one domino in the scene.
        Vec3 at = scene.dominoes.front().position;
        close.camera = LookAtCamera(at + Vec3{0.05f, 0.22f, -0.3f}, at);
        path = dir / ("close_" + std::string(names[m]));
        ASSERT_TRUE(SavePng(RenderImage(close), path.string(), &error)) << error;
    }
}

// The tool marks: translucent previews, an end-point arrow, the cursor and the marker.
TEST_F(DemoScreenshot, WritesPngOfTheToolMarks) {
    RenderScene scene = MakeDemoScene(60);
    const DominoInstance& last = scene.dominoes.back();
    Vec3 ahead = Rotate(last.rotation, Vec3{0.0f, -1.0f, 0.0f});  // the broad face's normal
    for (int i = 1; i <= 12; ++i) {
        DominoInstance d = last;
        // The previews run on from the last domino in steps of 0.024, from 0.024 to 12 * 0.024 =
        // 0.288. The arrow at 0.34 therefore starts beyond the last of them.
        d.position += ahead * (0.024f * static_cast<float>(i));
        d.color = Rgba{0.3f, 0.75f, 1.0f, 0.45f};
        scene.previewDominoes.push_back(d);
    }
    ty::Pose end{last.position + ahead * 0.34f, LookRotation(ahead)};
    scene.arrows.push_back({end, {1.0f, 0.75f, 0.2f, 0.9f}, 0.1f});
    scene.floorCursor = {true, {{0.25f, 0.0f, -0.3f}, Quat::Identity()}, 0.05f, {1, 1, 1, 0.9f}};
    scene.placementMarker = {
        true, {{-0.3f, 0.0f, -0.25f}, Quat::Identity()}, 0.07f, {0.3f, 0.9f, 0.5f, 0.9f}};
    Image image = RenderImage(scene);
    const char* out = std::getenv("TOPPLEYARD_RENDER_OUT");
    std::filesystem::path path =
        std::filesystem::path(out != nullptr ? out : ::testing::TempDir()) / "demo_tools.png";
    std::string error;
    ASSERT_TRUE(SavePng(image, path.string(), &error)) << error;
}

}  // namespace Orvane::Toppleyard::app::testing
