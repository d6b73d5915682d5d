#include "app/SceneView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/render/DemoScene.h"
#include "board/DominoPlacer.h"
#include "platform/Object.h"
#include "platform/ObjectPool.h"
#include "platform/Tween.h"
#include "platform/World.h"
#include "prefs/Quality.h"
#include "render/RenderTestContext.h"
#include "scene/Scene.h"
#include "stage/GameMeshes.h"
#include "stage/SceneController.h"
#include "tests/GameTestKit.h"
#include "tools/SplineTemplates.h"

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
            renderers[i]->mesh = ToMeshKind(GameMesh::Domino);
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

// The dominoes of a scene in one order, whatever order a view keeps them in.
std::vector<DominoInstance> Sorted(std::vector<DominoInstance> d) {
    auto key = [](const DominoInstance& x) {
        return std::tuple(x.position.x, x.position.y, x.position.z, x.rotation.x, x.rotation.y,
                          x.rotation.z, x.rotation.w, x.color.r, x.color.g, x.color.b, x.color.a,
                          x.material);
    };
    std::sort(d.begin(), d.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    return d;
}

bool SameInstance(const DominoInstance& a, const DominoInstance& b) {
    return a.position == b.position && a.rotation.x == b.rotation.x &&
           a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z &&
           a.rotation.w == b.rotation.w && a.color == b.color && a.material == b.material;
}

// The patched scene holds the dominoes a fresh build of the same world holds, and the
// same other marks.
::testing::AssertionResult DrawsAsFresh(const RenderScene& patched, ty::World& world,
                                        const SceneContent& content) {
    SceneView fresh(false);
    const RenderScene& want = fresh.Build(world, content);
    const auto a = Sorted(patched.dominoes), b = Sorted(want.dominoes);
    if (a.size() != b.size())
        return ::testing::AssertionFailure()
               << a.size() << " dominoes patched, " << b.size() << " built afresh";
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameInstance(a[i], b[i]))
            return ::testing::AssertionFailure()
                   << "domino " << i << " patched at (" << a[i].position.x << ", "
                   << a[i].position.y << ", " << a[i].position.z << ") alpha " << a[i].color.a
                   << ", afresh at (" << b[i].position.x << ", " << b[i].position.y << ", "
                   << b[i].position.z << ") alpha " << b[i].color.a;
    }
    if (patched.arrows.size() != want.arrows.size() ||
        patched.previewDominoes.size() != want.previewDominoes.size())
        return ::testing::AssertionFailure() << "other marks differ";
    return ::testing::AssertionSuccess();
}

// A row of dominoes under one parent, an arrow, and a template the pool hands out.
struct DominoRow {
    DominoRow() {
        row = world.CreateObject("Row");
        for (int i = 0; i < 12; ++i) Add({0.03f * static_cast<float>(i), 0, 0});
        ty::Object* arrow = world.CreateObject("Arrow");
        arrow->AddComponent<ty::MeshRenderer>()->mesh = ToMeshKind(GameMesh::Arrow);
        domino = ty::Prefab("Domino", [](ty::Object& root) {
            auto* r = root.AddComponent<ty::MeshRenderer>();
            r->mesh = ToMeshKind(GameMesh::Domino);
            r->material.color = {0.2f, 0.4f, 0.9f, 1};
        });
    }
    ty::MeshRenderer* Add(Vec3 at) {
        ty::Object* o = world.CreateObject("Domino", row);
        o->SetLocalPosition(at);
        auto* r = o->AddComponent<ty::MeshRenderer>();
        r->mesh = ToMeshKind(GameMesh::Domino);
        r->material.color = {0.8f, 0.3f, 0.2f, 1};
        all.push_back(r);
        return r;
    }
    ty::Object* At(int i) { return &all[static_cast<std::size_t>(i)]->object(); }

    ty::World world;
    SceneContent content;
    ty::Object* row = nullptr;
    std::vector<ty::MeshRenderer*> all;
    ty::Prefab domino;
};

struct PatchCase {
    const char* name;
    // Steps, each followed by a frame and a comparison.
    std::vector<std::function<void(DominoRow&)>> steps;
};

}  // namespace

// Whatever happened between two builds, the patched view draws what a fresh build of
// the world draws.
TEST(SceneViewPatch, DrawsWhatAFreshBuildDrawsAfterEachChange) {
    auto destroy = [](int i) { return [i](DominoRow& s) { s.world.Destroy(s.At(i)); }; };
    const std::vector<PatchCase> cases = {
        {"one domino moves", {[](DominoRow& s) {
             s.At(3)->SetLocalPosition({0, 0, 0.5f});
         }}},
        {"the row moves under its dominoes",
         {[](DominoRow& s) {
              s.row->SetPosition({1, 0, 2});
          },
          [](DominoRow& s) { s.row->SetRotation(ty::FromEuler(0, 30, 0)); }}},
        {"dominoes are destroyed, the last one too",
         {destroy(11), destroy(0), destroy(5),
          [](DominoRow& s) {
              for (int i : {1, 2, 10}) s.world.Destroy(s.At(i));
          }}},
        {"dominoes are spawned, then some destroyed and more spawned",
         {[](DominoRow& s) {
              for (int i = 0; i < 5; ++i) s.Add({0, 0, 0.1f * static_cast<float>(i + 1)});
          },
          destroy(2),
          [](DominoRow& s) {
              s.Add({1, 1, 1});
          }}},
        {"a renderer is hidden and shown again, an object deactivated and activated",
         {[](DominoRow& s) { s.all[4]->SetEnabled(false); },
          [](DominoRow& s) { s.At(7)->SetActive(false); },
          [](DominoRow& s) { s.all[4]->SetEnabled(true); },
          [](DominoRow& s) { s.At(7)->SetActive(true); },
          [](DominoRow& s) { s.row->SetActive(false); },
          [](DominoRow& s) { s.row->SetActive(true); }}},
        {"a look changes and is told", {[](DominoRow& s) {
             s.all[6]->material.color = {0.1f, 0.9f, 0.1f, 0.5f};
             s.all[6]->material.shading = ty::Shading::Wood;
             s.all[6]->LookChanged();
         }}},
        {"a renderer stops and starts being a domino",
         {[](DominoRow& s) {
              s.all[2]->mesh = ToMeshKind(GameMesh::Arrow);
              s.all[2]->LookChanged();
          },
          [](DominoRow& s) {
              s.all[2]->mesh = ToMeshKind(GameMesh::Domino);
              s.all[2]->LookChanged();
          }}},
        {"a colour tween runs",
         {[](DominoRow& s) {
              s.world.tweens().ColorTo(s.At(8), {1, 1, 0, 0.3f}, 0.05f);
          },
          [](DominoRow&) {}, [](DominoRow&) {}, [](DominoRow&) {}}},
        {"pooled copies go back and come out again in one frame, dressed anew",
         {[](DominoRow& s) {
              for (int i = 0; i < 3; ++i)
                  s.world.pool().Spawn(s.domino, {0.5f, 0, 0.03f * static_cast<float>(i)}, {},
                                       s.row);
          },
          [](DominoRow& s) {
              std::vector<ty::Object*> copies;
              for (ty::Object* o : s.row->children())
                  if (s.world.pool().TemplateOf(*o) == &s.domino) copies.push_back(o);
              for (ty::Object* o : copies) s.world.pool().Despawn(o);
              ty::Object* again = s.world.pool().Spawn(s.domino, {2, 0, 2}, {}, s.row);
              auto* r = again->GetComponent<ty::MeshRenderer>();
              r->material.color = {0, 0, 0, 1};
              r->LookChanged();
          }}},
    };
    for (const PatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        DominoRow s;
        SceneView view;
        s.world.Frame(1.0f / 60);
        ASSERT_TRUE(DrawsAsFresh(view.Build(s.world, s.content), s.world, s.content));
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i](s);
            s.world.Frame(1.0f / 60);
            EXPECT_TRUE(DrawsAsFresh(view.Build(s.world, s.content), s.world, s.content))
                << "after step " << i + 1;
        }
    }
}

// A second patching view of a world takes the changes over; the first, built again,
// draws the world as it is, not what it missed.
TEST(SceneViewPatch, AViewThatLostTheChangesToAnotherRebuilds) {
    DominoRow s;
    SceneView first, second;
    s.world.Frame(1.0f / 60);
    first.Build(s.world, s.content);
    second.Build(s.world, s.content);
    s.world.Destroy(s.At(0));
    s.At(5)->SetLocalPosition({0, 0, 1});
    s.world.Frame(1.0f / 60);
    second.Build(s.world, s.content);
    EXPECT_TRUE(DrawsAsFresh(first.Build(s.world, s.content), s.world, s.content));
    s.At(6)->SetLocalPosition({0, 0, 2});
    s.world.Frame(1.0f / 60);
    EXPECT_TRUE(DrawsAsFresh(second.Build(s.world, s.content), s.world, s.content));
}

// Through the game's own board: edits, undo, redo, a new material, the knock and the fall.
TEST(SceneViewPatch, DrawsTheGamesBoardAsAFreshBuildThroughEditsAndTheFall) {
    Orvane::Toppleyard::testing::TestGame g;
    ASSERT_TRUE(g.PlaceBoard());
    ty::World& world = g.game().world();
    SceneView view;
    int compared = 0;
    ::testing::AssertionResult last = ::testing::AssertionSuccess();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            g.Frames(1);
            const RenderScene& scene = view.Build(world, g.game().content());
            if (last) last = DrawsAsFresh(scene, world, g.game().content());
            ++compared;
        }
    };
    DominoPlacer& board = *g.game().controller().placer;
    SplineTemplates& templates = *g.game().controller().templates;
    frames(2);
    board.ConfirmSpline(templates.straight1);
    frames(150);
    EXPECT_TRUE(last) << "after an edit";
    board.ConfirmSpline(templates.curveRight);
    frames(150);
    board.Undo();
    frames(3);
    EXPECT_TRUE(last) << "after an undo";
    board.Redo();
    frames(3);
    EXPECT_TRUE(last) << "after a redo";
    Quality& quality = *g.game().controller().quality;
    quality.SetMaterial((quality.currentMaterial() + 1) %
                        static_cast<int>(quality.materials.size()));
    frames(2);
    EXPECT_TRUE(last) << "after a new material";
    board.Knock(nullptr);
    frames(240);
    EXPECT_TRUE(last) << "through the fall";
    EXPECT_GT(board.toppledCount, 3);
    EXPECT_GT(view.scene().dominoes.size(), 10u);
}

using SceneViewImage = RenderTest;

// Each domino is drawn in its own material, not in that of the first domino
// the view meets: each looks as it does when both wear its material.
TEST_F(SceneViewImage, DrawsEachDominoWithItsOwnMaterial) {
    TwoDominoes scene;
    const ty::Shading own[2] = {ty::Shading::Matte, ty::Shading::Wood};
    auto dress = [&](ty::Shading first, ty::Shading second) {
        scene.renderers[0]->material.shading = first;
        scene.renderers[1]->material.shading = second;
        for (ty::MeshRenderer* r : scene.renderers) r->LookChanged();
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
