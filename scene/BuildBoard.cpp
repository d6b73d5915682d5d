// The board under the scene holder, its domino templates, the placement
// marker and the preset curves of the building tools.

#include "ar/UIWorldSpace.h"
#include "board/DominoPlacer.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/spline/SplineComponents.h"
#include "platform/spline/SplinePresets.h"
#include "playback/DominoBehavior.h"
#include "scene/DominoPhysics.h"
#include "scene/Scene.h"
#include "stage/GameMeshes.h"
#include "tools/SplineTemplates.h"

namespace Orvane::Toppleyard {

namespace {

// The body of a standing domino: under its root, turned so that its own +z
// is up, its -y along the track.
const Vec3 kBodyRestEuler{-90, 0, 0};

ty::Object* BuildDominoBody(ty::Object& root, ty::MeshKind mesh) {
    ty::Object* body = root.world().CreateObject("Body", &root);
    body->SetLocalEulerAngles(kBodyRestEuler);
    auto* r = body->AddComponent<ty::MeshRenderer>();
    r->mesh = mesh;
    r->size = kDominoBodySize;
    r->material.shading = ty::Shading::Glossy;
    return body;
}

// A normal domino's body has a rigid body in the game's world, kinematic and
// following the object, for the rays of a tap; its fall is simulated by the
// board (BoardPhysics), from a description of this same body.
void BuildPhysicalDomino(ty::Object& root) {
    ty::Object* body = BuildDominoBody(root, ToMeshKind(GameMesh::Domino));
    auto* rb = body->AddComponent<ty::RigidBody>();
    rb->desc = DominoBodyDesc({}, 0, /*kinematic=*/true, 0);
    rb->layerName = "Dominoes";
    body->AddComponent<DominoBehavior>();
}

// A copy handed out again by the pool stands as the template built it.
void ResetDominoBody(ty::Object& root) {
    if (root.childCount() == 0) return;
    ty::Object* body = root.child(0);
    body->SetLocalPosition({0, 0, 0});
    body->SetLocalEulerAngles(kBodyRestEuler);
    if (auto* rb = body->GetComponent<ty::RigidBody>()) {
        rb->SetKinematic(true);
        rb->SetEnabled(true);  // switched off while left out of a fall
    }
}

ty::SplineUser* MakePreset(ty::Object* parent, const std::string& name,
                           const ty::SplineCurve& curve) {
    ty::Object* o = parent->world().CreateObject(name, parent);
    auto* computer = o->AddComponent<ty::SplineComputer>();
    computer->SetPoints(curve.Points());
    auto* user = o->AddComponent<ty::SplineUser>();
    user->spline = computer;
    return user;
}

}  // namespace

void BuildBoard(ty::World& world, SceneContent& content) {
    content.domino = {"Domino", BuildPhysicalDomino, ResetDominoBody};
    content.previewDomino = {
        "PreviewDomino",
        [](ty::Object& root) { BuildDominoBody(root, ToMeshKind(GameMesh::PreviewDomino)); },
        ResetDominoBody};
    content.placementMarker = {"PlacementMarker", [](ty::Object& root) {
                                   auto* r = root.AddComponent<ty::MeshRenderer>();
                                   r->mesh = ToMeshKind(GameMesh::Marker);
                                   r->material.color = {1, 1, 1, 0.85f};
                               }};

    content.sceneHolder = world.CreateObject("SceneHolder");
    content.board = world.CreateObject("Board", content.sceneHolder);
    auto* placer = content.board->AddComponent<DominoPlacer>();
    placer->dominoModel = &content.domino;
    placer->previewModel = &content.previewDomino;
    placer->splinePlacer = &content.splinePlacer;
    placer->proceduralPlacer = &content.proceduralPlacer;
    placer->domPlacementSound = "DominoPlace";
    placer->knockImpulse = kDominoPhysics.knockImpulse;

    ty::Object* marker = world.CreateObject("PlacementMarkerSpot");
    auto* uiWorld = marker->AddComponent<UIWorldSpace>();
    uiWorld->placementModel = &content.placementMarker;

    // Preset shapes; each starts at the origin heading +z and is sampled
    // where it lies.
    ty::Object* presets = world.CreateObject("Presets");
    auto* templates = presets->AddComponent<SplineTemplates>();
    templates->straight1 = MakePreset(presets, "straight1", ty::MakeStraight(0.2f));
    templates->curveRightTiny = MakePreset(presets, "curveRightTiny", ty::MakeArc(0.15f, 90, true));
    templates->curveLeftTiny = MakePreset(presets, "curveLeftTiny", ty::MakeArc(0.15f, 90, false));
    templates->curveRightSm = MakePreset(presets, "curveRightSm", ty::MakeArc(0.25f, 90, true));
    templates->curveLeftSm = MakePreset(presets, "curveLeftSm", ty::MakeArc(0.25f, 90, false));
    templates->curveRight = MakePreset(presets, "curveRight", ty::MakeArc(0.4f, 90, true));
    templates->curveLeft = MakePreset(presets, "curveLeft", ty::MakeArc(0.4f, 90, false));
    templates->curveEditable = &content.curveEditable;
    templates->diamond = &content.proceduralPlacer;
    templates->eraser = &content.eraser;
    templates->buildFrom = &content.buildFrom;
}

}  // namespace Orvane::Toppleyard
