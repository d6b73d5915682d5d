#include "app/render/Renderer.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "RenderTestContext.h"
#include "app/render/DemoScene.h"

namespace Orvane::Toppleyard::app::testing {
namespace {

// Height above a standing domino's base at which the tests aim their cameras and take their
// samples.
constexpr float kDominoMid = 0.024f;

// The position is the domino's foot, so y = 0 stands it on the floor. An alpha below 1 in the
// colour sends it down the translucent path.
DominoInstance Standing(Vec3 at, Rgba color, float heading = 0.0f,
                        DominoMaterial material = DominoMaterial::Matte) {
    return {at, StandingRotation(heading), color, material};
}

// Sum of the three channel differences on the 0 to 255 scale, so it runs from 0 to 765. The
// thresholds in these tests are in that unit: a limit of 3 allows about one step per channel.
float ColorDistance(const MeanColor& a, const MeanColor& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

// An empty scene seen from the -z side, so the faces towards -z are the visible ones. The shadow
// area is centred on the origin with radius 0.5, and the tests place their dominoes well inside
// it.
RenderScene CloseScene() {
    RenderScene scene;
    scene.camera = LookAtCamera({0.0f, 0.35f, -0.6f}, {0.0f, 0.02f, 0.0f});
    scene.shadows.focus = {};
    scene.shadows.radius = 0.5f;
    return scene;
}

}  // namespace

using RendererImage = RenderTest;

TEST_F(RendererImage, ShowsEachDominoInItsColorWhereItStands) {
    struct Case {
        Vec3 position;
        Rgba color;
        int dominantChannel;  // 0 r, 1 g, 2 b
    };
    const Case cases[] = {
        {{-0.12f, 0.0f, 0.0f}, {0.9f, 0.1f, 0.1f}, 0},
        {{0.0f, 0.0f, 0.05f}, {0.1f, 0.8f, 0.1f}, 1},
        {{0.12f, 0.0f, -0.03f}, {0.1f, 0.2f, 0.9f}, 2},
    };
    // Both scenes share one camera, so a projected point names the same pixel in both images.
    RenderScene empty = CloseScene();
    RenderScene scene = empty;
    for (const Case& c : cases) scene.dominoes.push_back(Standing(c.position, c.color));

    Image without = RenderImage(empty);
    Image with = RenderImage(scene);
    for (const Case& c : cases) {
        // Sample a little off the centre line across the face.
        ScreenPoint p = Project(scene, c.position + Vec3{0.004f, kDominoMid + 0.008f, 0.0f});
        ASSERT_TRUE(p.InFront());
        MeanColor m = Sample(with, p.x, p.y);
        float channels[3] = {m.r, m.g, m.b};
        for (int k = 0; k < 3; ++k) {
            if (k == c.dominantChannel) continue;
            EXPECT_GT(channels[c.dominantChannel], channels[k] + 40.0f)
                << "domino at x=" << c.position.x << " channel " << k;
        }
        // The strong channel alone could come from the background. The same pixel must also change
        // when the domino is added.
        EXPECT_GT(ColorDistance(m, Sample(without, p.x, p.y)), 60.0f);
    }
    // Floor in front of the dominoes (the light throws their shadows away from here).
    ScreenPoint floor = Project(scene, {0.0f, 0.0f, -0.2f});
    MeanColor floorWith = Sample(with, floor.x, floor.y);
    EXPECT_LT(ColorDistance(floorWith, Sample(without, floor.x, floor.y)), 3.0f);
    EXPECT_GT(floorWith.Luma(), 40.0f) << "the floor is lit, not blank";
    // Not a flat image: the room has structure.
    MeanColor top = Sample(with, 540, 100, 4);
    EXPECT_GT(ColorDistance(top, floorWith), 10.0f);
}

TEST_F(RendererImage, ShadowsFlagDarkensTheFloorBehindADominoOnly) {
    RenderScene scene = CloseScene();
    // Equal parts down and along +z give a 45 degree light, so a shadow reaches as far along the
    // floor as its caster is tall. The camera looks from the +x side, which keeps the floor both
    // behind and in front of the domino in view.
    scene.light.direction = Normalize(Vec3{0.0f, -0.7f, 0.7f});  // shadows fall along +z
    scene.camera = LookAtCamera({0.4f, 0.3f, 0.0f}, {0.0f, 0.0f, 0.02f});
    scene.dominoes.push_back(Standing({0.0f, 0.0f, 0.0f}, {0.9f, 0.9f, 0.9f}));

    scene.shadows.enabled = false;
    Image off = RenderImage(scene);
    scene.shadows.enabled = true;
    Image on = RenderImage(scene);

    ScreenPoint behind = Project(scene, {0.0f, 0.0f, 0.025f});
    ScreenPoint before = Project(scene, {0.0f, 0.0f, -0.06f});
    // The shadowed floor must lose more than a fifth of its brightness. The point on the lit side
    // must stay the same, which shows that the flag does not dim the whole picture.
    EXPECT_LT(Sample(on, behind.x, behind.y).Luma(), Sample(off, behind.x, behind.y).Luma() * 0.8f);
    EXPECT_LT(ColorDistance(Sample(on, before.x, before.y), Sample(off, before.x, before.y)), 3.0f);
}

TEST_F(RendererImage, EachMaterialGivesADifferentLook) {
    RenderScene scene = CloseScene();
    scene.camera = LookAtCamera({0.04f, 0.07f, -0.14f}, {0.0f, kDominoMid, 0.0f});
    scene.dominoes.push_back(Standing({0.0f, 0.0f, 0.0f}, {0.8f, 0.3f, 0.2f}));
    // The z offset moves the point from the domino's centre plane towards the camera, onto the
    // face that it sees.
    ScreenPoint p = Project(scene, {0.004f, kDominoMid + 0.01f, -0.00375f});

    const DominoMaterial materials[] = {DominoMaterial::Matte, DominoMaterial::Glossy,
                                        DominoMaterial::Wood};
    MeanColor looks[3];
    for (int i = 0; i < 3; ++i) {
        scene.dominoes.front().material = materials[i];
        // A radius of 20 averages 41 * 41 = 1681 pixels, so a pattern or highlight counts by its
        // mean and not by the one spot the sample happens to hit.
        looks[i] = Sample(RenderImage(scene), p.x, p.y, 20);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            EXPECT_GT(ColorDistance(looks[i], looks[j]), 8.0f) << i << " vs " << j;
}

// Two dominoes of one colour, one matte and one wood, drawn in one frame: each
// looks as it does when both wear its material, and no draw call is added.
TEST_F(RendererImage, DominoesOfOneFrameEachShowTheirOwnMaterial) {
    RenderScene scene = CloseScene();
    scene.camera = LookAtCamera({0.0f, 0.09f, -0.16f}, {0.0f, kDominoMid, 0.0f});
    const Rgba color{0.8f, 0.3f, 0.2f};
    scene.dominoes = {Standing({-0.03f, 0.0f, 0.0f}, color, 0.0f, DominoMaterial::Matte),
                      Standing({0.03f, 0.0f, 0.0f}, color, 0.0f, DominoMaterial::Wood)};
    const Image mixed = RenderImage(scene);
    // Taken straight after the mixed frame, because the renders in the loop below overwrite the
    // statistics.
    const int mixedCalls = renderer_->LastFrameStats().drawCalls;
    for (std::size_t i = 0; i < 2; ++i) {
        RenderScene same = scene;
        // Both dominoes get the material of domino i. In this uniform frame domino i must look as
        // it did in the mixed one, while the other must look different.
        for (DominoInstance& d : same.dominoes) d.material = scene.dominoes[i].material;
        const Image uniform = RenderImage(same);
        EXPECT_EQ(renderer_->LastFrameStats().drawCalls, mixedCalls);
        for (std::size_t j = 0; j < 2; ++j) {
            ScreenPoint p = Project(
                scene, scene.dominoes[j].position + Vec3{0.004f, kDominoMid + 0.01f, -0.00375f});
            ASSERT_TRUE(p.InFront());
            const float d = ColorDistance(Sample(mixed, p.x, p.y, 6), Sample(uniform, p.x, p.y, 6));
            if (i == j) {
                EXPECT_LT(d, 3.0f) << "domino " << j;
            } else {
                EXPECT_GT(d, 8.0f) << "domino " << j << " in the material of " << i;
            }
        }
    }
}

TEST_F(RendererImage, TranslucentDominoesBlendWithWhatIsBehind) {
    RenderScene scene = CloseScene();
    const Rgba blue{0.1f, 0.2f, 0.9f};
    ScreenPoint p = Project(scene, {0.004f, kDominoMid + 0.008f, 0.0f});
    // The floor colour at the pixel the domino will cover. The preview has to differ from this and
    // from the opaque domino, which rules out both an invisible and a solid preview.
    MeanColor floor = Sample(RenderImage(scene), p.x, p.y);

    scene.dominoes.push_back(Standing({}, blue));
    MeanColor opaque = Sample(RenderImage(scene), p.x, p.y);

    scene.dominoes.clear();
    scene.previewDominoes.push_back(Standing({}, blue.WithAlpha(0.5f)));
    MeanColor preview = Sample(RenderImage(scene), p.x, p.y);
    // Reads the frame just rendered for the preview sample, so no other render may come between
    // the two.
    EXPECT_EQ(renderer_->LastFrameStats().translucentDominoes, 1);
    EXPECT_GT(ColorDistance(preview, floor), 30.0f);
    EXPECT_GT(ColorDistance(preview, opaque), 30.0f);

    // A domino of the layout fading out takes the translucent path too.
    scene.previewDominoes.clear();
    scene.dominoes.push_back(Standing({}, blue.WithAlpha(0.5f)));
    MeanColor fading = Sample(RenderImage(scene), p.x, p.y);
    // The same colour and alpha in the layout list must leave the opaque count at zero and give
    // nearly the same pixel as the preview did.
    EXPECT_EQ(renderer_->LastFrameStats().opaqueDominoes, 0);
    EXPECT_LT(ColorDistance(fading, preview), 6.0f);
}

TEST_F(RendererImage, FloorMarksShowWhereTheyArePut) {
    struct Case {
        const char* name;
        // Adds one mark to a copy of the bare scene, so each case is drawn without the others.
        std::function<void(RenderScene&)> add;
        Vec3 look;  // a floor point the mark covers
    };
    ty::Pose at{{0.0f, 0.0f, 0.0f}, Quat::Identity()};
    const Case cases[] = {
        {"cursor",
         [&](RenderScene& s) {
             s.floorCursor = {true, at, 0.06f, {1, 1, 1, 0.9f}};
         },
         {0.055f, 0.0f, 0.0f}},
        {"marker",
         [&](RenderScene& s) {
             s.placementMarker = {true, at, 0.08f, {1, 0.8f, 0.2f, 0.9f}};
         },
         {0.0f, 0.0f, 0.04f}},
        {"arrow",
         [&](RenderScene& s) {
             s.arrows.push_back({at, {0.2f, 0.9f, 0.3f, 0.9f}, 0.12f});
         },
         {0.0f, 0.0f, 0.03f}},
        {"board",
         [&](RenderScene& s) {
             // The sample at z = 0.29 lies just inside half of the 0.6 size, so it checks the
             // board's extent as well as its presence.
             s.board = {true, at, 0.6f, {1, 1, 1, 0.3f}};
         },
         {0.0f, 0.0f, 0.29f}},
        {"tube",
         [](RenderScene& s) {
             TubeMesh t;
             t.positions = {{-0.05f, 0.002f, -0.02f},
                            {0.05f, 0.002f, -0.02f},
                            {0.05f, 0.002f, 0.02f},
                            {-0.05f, 0.002f, 0.02f}};
             t.normals.assign(4, Vec3::Up());
             // Only vertices 0 to 3 exist. The two valid triangles form a quad around the origin,
             // and they must still be drawn although the list ends with indices 7, 8 and 9.
             t.indices = {0, 1, 2, 0, 2, 3, 7, 8, 9};  // the last triangle is out of range
             t.color = {0.9f, 0.2f, 0.9f, 1.0f};
             s.tubes.push_back(t);
         },
         {0.0f, 0.0f, 0.0f}},
    };
    RenderScene base = CloseScene();
    Image plain = RenderImage(base);
    for (const Case& c : cases) {
        RenderScene scene = base;
        c.add(scene);
        ScreenPoint p = Project(scene, c.look);
        // A radius of 1 averages just 3 * 3 pixels, so a thin mark is not diluted by the floor
        // beside it.
        MeanColor m = Sample(RenderImage(scene), p.x, p.y, 1);
        EXPECT_GT(ColorDistance(m, Sample(plain, p.x, p.y, 1)), 20.0f) << c.name;
    }
}

TEST_F(RendererImage, GlCallsDoNotGrowWithTheNumberOfDominoes) {
    auto statsFor = [](int count) {
        RenderScene scene = MakeDemoScene(count);
        // One preview in both frames makes the translucent path run each time, so its calls are
        // part of the comparison.
        scene.previewDominoes = {Standing({}, {1, 1, 1, 0.5f})};
        renderer_->Render(scene, *target_);
        return renderer_->LastFrameStats();
    };
    FrameStats few = statsFor(10);
    FrameStats many = statsFor(3000);
    EXPECT_EQ(few.opaqueDominoes, 10);
    EXPECT_EQ(many.opaqueDominoes, 3000);
    // Equal counts for 10 and 3000 dominoes mean that neither draws nor uploads are issued per
    // domino.
    EXPECT_EQ(few.drawCalls, many.drawCalls);
    EXPECT_EQ(few.bufferUploads, many.bufferUploads);
}

// The renderer keeps what it set last (the instance streams, the programs' uniforms) and
// sets only what changed. Frame after frame of one renderer, each frame must look as it
// does from a renderer that draws its first: nothing of the frame before may linger.
TEST_F(RendererImage, EachFrameLooksAsTheFirstFrameOfAFreshRenderer) {
    struct Step {
        const char* name;
        std::function<void(RenderScene&)> change;
    };
    RenderScene scene = MakeDemoScene(60);
    const Step steps[] = {
        {"the first frame", [](RenderScene&) {}},
        {"the same again", [](RenderScene&) {}},
        {"the eye moves", [](RenderScene& s) { s.camera.position.x += 0.05f; }},
        {"a domino turns red",
         [](RenderScene& s) {
             s.dominoes[7].color = {0.9f, 0.1f, 0.1f};
         }},
        {"a domino falls",
         [](RenderScene& s) {
             s.dominoes[3].rotation = ty::FromEuler(0, 30, 0) * s.dominoes[3].rotation;
         }},
        {"a domino turns wood",
         [](RenderScene& s) { s.dominoes[9].material = DominoMaterial::Wood; }},
        {"the light dims", [](RenderScene& s) { s.light.intensity = 0.4f; }},
        {"the light warms", [](RenderScene& s) { s.light.temperatureKelvin = 3200; }},
        {"the light turns",
         [](RenderScene& s) {
             s.light.direction = ty::Normalize(Vec3{-0.5f, -0.7f, 0.2f});
         }},
        {"shadows off", [](RenderScene& s) { s.shadows.enabled = false; }},
        {"shadows on again", [](RenderScene& s) { s.shadows.enabled = true; }},
        {"a preview shows",
         [](RenderScene& s) {
             s.previewDominoes = {s.dominoes[0]};
             s.previewDominoes[0].color.a = 0.5f;
         }},
        {"the preview goes", [](RenderScene& s) { s.previewDominoes.clear(); }},
        {"a domino goes", [](RenderScene& s) { s.dominoes.pop_back(); }},
    };
    for (const Step& step : steps) {
        step.change(scene);
        const Image kept = RenderImage(scene);
        std::string error;
        auto fresh = Renderer::Create(LivingRoom(), kDominoBodySize, &error);
        ASSERT_NE(fresh, nullptr) << error;
        fresh->Render(scene, *target_);
        const Image first = target_->ReadPixels();
        EXPECT_TRUE(kept.rgba == first.rgba) << step.name;
    }
}

// A frame that shows what the last showed, from where it was seen, sends the GPU no
// instances again; any change to a domino, the previews or the eye sends them.
TEST_F(RendererImage, AStillFrameUploadsNoInstances) {
    struct Case {
        const char* name;
        std::function<void(RenderScene&)> change;
        bool uploads;
    };
    const Case cases[] = {
        {"nothing changes", [](RenderScene&) {}, false},
        {"the eye moves", [](RenderScene& s) { s.camera.position.z -= 0.01f; }, true},
        {"a domino moves", [](RenderScene& s) { s.dominoes[5].position.x += 0.001f; }, true},
        {"a domino tips",
         [](RenderScene& s) {
             s.dominoes[5].rotation = ty::FromEuler(0, 5, 0) * s.dominoes[5].rotation;
         },
         true},
        {"a colour changes", [](RenderScene& s) { s.dominoes[5].color.g = 0.5f; }, true},
        {"a material changes",
         [](RenderScene& s) { s.dominoes[5].material = DominoMaterial::Matte; }, true},
        {"a domino is added", [](RenderScene& s) { s.dominoes.push_back(s.dominoes[0]); }, true},
        {"a preview moves", [](RenderScene& s) { s.previewDominoes[0].position.z += 0.001f; },
         true},
        {"the light changes", [](RenderScene& s) { s.light.intensity = 0.7f; }, false},
    };
    for (const Case& c : cases) {
        RenderScene scene = MakeDemoScene(40);
        for (DominoInstance& d : scene.dominoes) d.material = DominoMaterial::Glossy;
        scene.previewDominoes = {scene.dominoes[1]};
        scene.previewDominoes[0].color.a = 0.5f;
        renderer_->Render(RenderScene{}, *target_);  // the case starts on a new frame
        renderer_->Render(scene, *target_);
        EXPECT_GT(renderer_->LastFrameStats().bufferUploads, 0) << c.name;
        c.change(scene);
        renderer_->Render(scene, *target_);
        EXPECT_EQ(renderer_->LastFrameStats().bufferUploads > 0, c.uploads) << c.name;
    }
}

// The triangles a frame asks for: the domino mesh's 12 for each opaque domino in the
// shadow pass and again in the main pass, for a translucent one in the main pass only.
TEST_F(RendererImage, TrianglesCountEachDominoInEachPassItIsDrawnIn) {
    struct Case {
        const char* name;
        bool shadows;
        Rgba color;
        std::int64_t perDomino;
    };
    const Case cases[] = {
        {"opaque, shadows on", true, {0.8f, 0.2f, 0.2f, 1.0f}, 24},
        {"opaque, shadows off", false, {0.8f, 0.2f, 0.2f, 1.0f}, 12},
        {"translucent", true, {0.8f, 0.2f, 0.2f, 0.5f}, 12},
    };
    for (const Case& c : cases) {
        auto trianglesWith = [&](int extra) {
            RenderScene scene = MakeDemoScene(50);
            scene.shadows.enabled = c.shadows;
            for (int i = 0; i < extra; ++i)
                scene.dominoes.push_back(
                    Standing({0.05f * static_cast<float>(i), 0, 0.3f}, c.color));
            renderer_->Render(scene, *target_);
            return renderer_->LastFrameStats().triangles;
        };
        const std::int64_t base = trianglesWith(0);
        EXPECT_GT(base, 0) << c.name;
        EXPECT_EQ(trianglesWith(10) - base, 10 * c.perDomino) << c.name;
    }
}

}  // namespace Orvane::Toppleyard::app::testing
