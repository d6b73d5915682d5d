// The room the board is set down in: the phone's camera, the simulated AR
// session, the main light, the floor and the furniture, and the AR staging
// pieces that live with them (scene/BuildStaging.cpp).

#include "ar/ARHitTest.h"
#include "platform/ar/SimulatedAr.h"
#include "platform/physics/PhysicsScene.h"
#include "scene/BuildStaging.h"
#include "scene/DominoPhysics.h"
#include "scene/Scene.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

void BuildRoom(ty::World& world, SceneContent& content) {
    // The phone, held at chest height looking down at the floor ahead.
    ty::Object* cam = world.CreateObject("Main Camera");
    content.camera = cam->AddComponent<ty::Camera>();
    content.camera->fieldOfView = 62;
    cam->SetPosition({0, 1.35f, -1.2f});
    cam->LookAt({0, 0, 0.3f});
    content.cameraObject = cam;

    ty::Object* session = world.CreateObject("AR Session Origin");
    content.ar = session->AddComponent<ty::ar::SimulatedArSession>();
    content.ar->camera = content.camera;
    auto* hitTest = session->AddComponent<ARUtils::ARHitTest>();
    hitTest->raycastManager = content.ar;
    content.controller->ARHitTest = hitTest;

    ty::Object* light = world.CreateObject("Directional Light");
    content.mainLight = light->AddComponent<ty::Light>();
    light->SetRotation(ty::LookRotation(Normalize(Vec3{0.35f, -1.0f, 0.45f})));

    // Physics: the fixed-step world tuned for small dominoes, its layers, and
    // the floor as a static collider whose top is at height 0.
    ty::Object* physicsObject = world.CreateObject("Physics");
    auto* physics = physicsObject->AddComponent<ty::PhysicsScene>();
    physics->settings = DominoWorldSettings();
    physics->layers.Register("Dominoes");
    physics->layers.Register("Floor");

    ty::Object* floor = world.CreateObject("Floor");
    floor->SetPosition({0, -kDominoPhysics.floorHalfThickness, 0});
    auto* floorBody = floor->AddComponent<ty::RigidBody>();
    floorBody->isStatic = true;
    floorBody->layerName = "Floor";
    floorBody->desc.halfExtents = {kDominoPhysics.floorHalfSize, kDominoPhysics.floorHalfThickness,
                                   kDominoPhysics.floorHalfSize};
    floorBody->desc.friction = kDominoPhysics.floorFriction;

    BuildStaging(world, content);
}

}  // namespace Orvane::Toppleyard
