#include "app/SceneView.h"

#include <cmath>

#include "app/render/DemoScene.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "render/RenderTestContext.h"
#include "scene/Scene.h"

namespace Orvane::Toppleyard::app::testing {
namespace {

float ColorDistance(const MeanColor& a, const MeanColor& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

// Two standing dominoes of one colour side by side, each with a material of
// its own, seen from close by.
struct TwoDominoes {
    TwoDominoes() {
        ty::Object* eye = world.CreateObject("Main Camera");
        eye->SetPosition({0.0f, 0.09f, -0.16f});
        eye->LookAt({0.0f, 0.024f, 0.0f});
        content.camera = eye->AddComponent<ty::Camera>();
        const float xs[2] = {-0.03f, 0.03f};
        for (int i = 0; i < 2; ++i) {
            ty::Object* body = world.CreateObject("Body");
            body->SetPositionAndRotation({xs[i], 0, 0}, StandingRotation(0));
            renderers[i] = body->AddComponent<ty::MeshRenderer>();
            renderers[i]->mesh = ty::MeshKind::Domino;
            renderers[i]->material.color = {0.8f, 0.3f, 0.2f, 1};
        }
    }
    // Where domino i's broad face shows, a little off its centre line.
    Vec3 Face(int i) const {
        return renderers[i]->object().position() + Vec3{0.004f, 0.034f, -0.00375f};
    }

    ty::World world;
    Orvane::Toppleyard::SceneContent content;
    ty::MeshRenderer* renderers[2] = {};
    SceneView view;
};

}  // namespace

using SceneViewImage = RenderTest;

// Each domino is drawn in its own material, not in that of the first domino
// the view meets: each looks as it does when both wear its material.
TEST_F(SceneViewImage, DrawsEachDominoWithItsOwnMaterial) {
    TwoDominoes scene;
    const ty::Shading own[2] = {ty::Shading::Matte, ty::Shading::Wood};
    auto dress = [&](ty::Shading first, ty::Shading second) {
        scene.renderers[0]->material.shading = first;
        scene.renderers[1]->material.shading = second;
        return scene.view.Build(scene.world, scene.content);
    };
    const RenderScene& mixed = dress(own[0], own[1]);
    const ScreenPoint faces[2] = {Project(mixed, scene.Face(0)), Project(mixed, scene.Face(1))};
    ASSERT_TRUE(faces[0].InFront() && faces[1].InFront());
    const Image together = RenderImage(mixed);
    for (int i = 0; i < 2; ++i) {
        const Image same = RenderImage(dress(own[i], own[i]));
        for (int j = 0; j < 2; ++j) {
            const float d = ColorDistance(Sample(together, faces[j].x, faces[j].y, 6),
                                          Sample(same, faces[j].x, faces[j].y, 6));
            if (i == j) {
                EXPECT_LT(d, 3.0f) << "domino " << j;
            } else {
                EXPECT_GT(d, 8.0f) << "domino " << j << " in the material of " << i;
            }
        }
    }
}

}  // namespace Orvane::Toppleyard::app::testing
