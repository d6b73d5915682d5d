// The AR staging pieces of the scene (see BuildStaging.h).

#include "scene/BuildStaging.h"

#include "ar/ARCursor.h"
#include "ar/ARHitTest.h"
#include "ar/ARLightEstimation.h"
#include "ar/ARPlaneColliders.h"
#include "ar/ARScenePlacer.h"
#include "ar/Cursor.h"
#include "ar/Orv_ARKitTapToPlace.h"
#include "platform/ar/ArFramework.h"
#include "platform/physics/PhysicsScene.h"
#include "scene/InterfaceLayout.h"
#include "stage/GameMeshes.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

namespace {

// One static box collider per furniture box, named after the piece, so the
// floor cursor's ray stops at the sofa as the eye does.
void BuildFurnitureColliders(ty::World& world, const ty::RoomGeometry& room) {
    ty::Object* furniture = world.CreateObject("Furniture");
    for (const auto& piece : room.furniture) {
        for (const auto& box : piece.boxes) {
            ty::Object* part = world.CreateObject(piece.name, furniture);
            part->SetPosition(box.center);
            auto* body = part->AddComponent<ty::RigidBody>();
            body->isStatic = true;
            body->layerName = kFurnitureLayer;
            body->desc.halfExtents = box.size * 0.5f;
        }
    }
}

}  // namespace

void BuildStaging(ty::World& world, SceneContent& content) {
    ty::PhysicsScene* physics = ty::PhysicsScene::Of(world);
    if (!physics || !content.ar || !content.controller) return;
    physics->layers.Register(kFurnitureLayer);
    physics->layers.Register(kSurfaceLayer);
    BuildFurnitureColliders(world, content.room);
    // A real room's tables and seats are only the planes the phone has found: each stands
    // as a collider of its own (the simulated room has its furniture).
    if (!content.simulatedAr) {
        auto* surfaces = world.CreateObject("Surfaces")->AddComponent<ARUtils::ARPlaneColliders>();
        surfaces->session = content.ar;
        surfaces->layerName = kSurfaceLayer;
    }

    // The floor cursor: a ring on the floor under the centre of the view.
    content.cursorModel = {"CursorModel", [](ty::Object& root) {
                               auto* r = root.AddComponent<ty::MeshRenderer>();
                               r->mesh = ToMeshKind(GameMesh::Cursor);
                               r->material.shading = ty::Shading::Unlit;
                               r->material.color = {1, 1, 1, 0.9f};
                           }};
    auto* cursor = world.CreateObject("FloorCursor")->AddComponent<Cursor>();
    cursor->cursorModel = &content.cursorModel;
    // The line of sight passes through the dominoes: a hit on one would hide
    // the ring for good and hold a stale floor point while the centre of the
    // view rests on the track.
    cursor->layerMask = physics->LayerMask("Floor") | physics->LayerMask(kFurnitureLayer) |
                        physics->LayerMask(kSurfaceLayer);

    // The scene light follows the camera's light estimate; the screen stays on.
    ty::Object* session = &content.ar->object();
    auto* light = session->AddComponent<ARUtils::ARLightEstimation>();
    light->mainDirectionalLight = content.mainLight;
    session->AddComponent<Orv_ARKitTapToPlace>();

    // The stand-alone placer with its readiness cursor. Nothing in the game
    // starts it; it places its own root when a control calls StartPlacement.
    ty::Object* standAlone = world.CreateObject("StandAlonePlacer");
    auto* placer = standAlone->AddComponent<ARUtils::ARScenePlacer>();
    placer->ARHitTest = content.controller->ARHitTest;
    placer->sceneToPlace = world.CreateObject("StandAloneScene");
    placer->placer = world.CreateObject("placing", standAlone);
    auto* readiness = ui_build::Label(placer->placer, "readiness", "+", {0, 0, 100, 100}, 80);
    // At the centre of the view, where the placer aims.
    ArrangeByLayout(*placer->placer, [readiness](const InterfaceLayout& l) {
        readiness->rect.x = (l.view.width - readiness->rect.w) * 0.5f;
        readiness->rect.y = (l.view.height - readiness->rect.h) * 0.5f;
    });
    placer->placer->SetActive(false);
    placer->cancelButton = world.CreateObject("cancel", standAlone);
    placer->cancelButton->SetActive(false);
    placer->cursor = standAlone->AddComponent<ARUtils::ARCursor>();
}

}  // namespace Orvane::Toppleyard
