// The room the board is set down in: the phone's camera, the AR provider (the
// simulated room unless the front end gives another), the main light, the floor
// and the furniture, and the AR staging pieces that live with them
// (scene/BuildStaging.cpp).

#include "ar/ARHitTest.h"
#include "platform/Assert.h"
#include "platform/ar/SimulatedAr.h"
#include "platform/physics/PhysicsScene.h"
#include "scene/BuildStaging.h"
#include "scene/DominoPhysics.h"
#include "scene/Scene.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

// Describes a furnished living room as plain data, then builds the scene that the board is set
// down in. The description feeds the simulated AR session and, through content.room, the floor's
// name and the furniture colliders, so what is simulated and what blocks the cursor's ray agree.
// BuildRoom works in dependency order: camera, AR session, hit test, light, physics, floor, and
// last the staging pieces that use them all. Results are shared through SceneContent.
ty::RoomGeometry LivingRoom() {
    ty::RoomGeometry room;
    room.floorName = "Floor";
    // The floor lies at height 0, the same height as the top of the static floor collider made in
    // BuildRoom.
    room.floorMin = {-3.0f, 0.0f, -2.0f};
    room.floorMax = {3.0f, 0.0f, 3.0f};
    room.wallHeight = 2.6f;
    room.floor = ty::FloorLook{{0.72f, 0.55f, 0.38f}, {0.62f, 0.45f, 0.30f}, 0.14f, 1.2f};
    room.wallColor = {0.86f, 0.83f, 0.78f};
    room.skirtingColor = {0.95f, 0.94f, 0.92f};
    room.skirtingHeight = 0.08f;
    room.ceilingColor = {0.95f, 0.95f, 0.94f};
    room.rug = ty::RoomRug{{0.5f, 0.0f, 1.75f},   2.2f, 1.3f, {0.58f, 0.52f, 0.47f},
                           {0.62f, 0.33f, 0.24f}, 0.08f};
    room.windows = {ty::RoomWindow{1, -1.2f, 1.45f, 1.3f, 1.2f, {0.88f, 0.94f, 1.0f}},
                    ty::RoomWindow{3, 0.6f, 1.45f, 1.1f, 1.2f, {0.88f, 0.94f, 1.0f}}};

    const ty::Rgba sofaFabric{0.42f, 0.47f, 0.44f};
    const ty::Rgba sofaCushion{0.50f, 0.55f, 0.51f};
    const ty::Rgba darkWood{0.33f, 0.22f, 0.15f};
    const ty::Rgba lightWood{0.70f, 0.56f, 0.40f};
    const ty::Rgba white{0.92f, 0.91f, 0.88f};

    // Each box is a centre followed by its full size, so it reaches half its size either way. A
    // foot centred at 0.04 with height 0.08 spans 0 to 0.08, where the base (0.22, height 0.28)
    // begins. The back ends at z = 2.88 + 0.11 = 2.99, just inside the floor's edge at 3.
    ty::RoomFurniture sofa{"Sofa",
                           {
                               {{0.4f, 0.22f, 2.55f}, {2.1f, 0.28f, 0.85f}, sofaFabric},    // base
                               {{0.4f, 0.40f, 2.50f}, {1.8f, 0.10f, 0.70f}, sofaCushion},   // seat
                               {{0.4f, 0.62f, 2.88f}, {2.1f, 0.55f, 0.22f}, sofaFabric},    // back
                               {{-0.55f, 0.40f, 2.55f}, {0.2f, 0.36f, 0.85f}, sofaFabric},  // arm
                               {{1.35f, 0.40f, 2.55f}, {0.2f, 0.36f, 0.85f}, sofaFabric},   // arm
                               {{-0.5f, 0.04f, 2.2f}, {0.06f, 0.08f, 0.06f}, darkWood},     // feet
                               {{1.3f, 0.04f, 2.2f}, {0.06f, 0.08f, 0.06f}, darkWood},
                               {{-0.5f, 0.04f, 2.9f}, {0.06f, 0.08f, 0.06f}, darkWood},
                               {{1.3f, 0.04f, 2.9f}, {0.06f, 0.08f, 0.06f}, darkWood},
                           }};
    // The top has to stay the first box: the AR surface below is measured from boxes[0].
    ty::RoomFurniture table{
        "CoffeeTable",
        {
            {{2.0f, 0.42f, 1.0f}, {0.9f, 0.05f, 0.6f}, lightWood},  // top
            {{1.6f, 0.2f, 0.75f}, {0.05f, 0.4f, 0.05f}, lightWood},
            {{2.4f, 0.2f, 0.75f}, {0.05f, 0.4f, 0.05f}, lightWood},
            {{1.6f, 0.2f, 1.25f}, {0.05f, 0.4f, 0.05f}, lightWood},
            {{2.4f, 0.2f, 1.25f}, {0.05f, 0.4f, 0.05f}, lightWood},
            {{1.85f, 0.49f, 1.05f}, {0.22f, 0.08f, 0.16f}, {0.75f, 0.35f, 0.25f}},
        }};
    // The sides and boards reach x = -2.82 - 0.18 = -3, flush with the floor's edge. Items rest on
    // the boards: the middle one's upper face is 0.6 + 0.015 = 0.615, and the first item starts at
    // 0.74 - 0.125 = 0.615.
    ty::RoomFurniture shelf{
        "Shelf",
        {
            {{-2.82f, 0.9f, 0.6f}, {0.36f, 1.8f, 0.04f}, white},  // side
            {{-2.82f, 0.9f, 1.6f}, {0.36f, 1.8f, 0.04f}, white},  // side
            {{-2.82f, 0.02f, 1.1f}, {0.36f, 0.04f, 1.0f}, white},
            {{-2.82f, 0.6f, 1.1f}, {0.36f, 0.03f, 1.0f}, white},
            {{-2.82f, 1.2f, 1.1f}, {0.36f, 0.03f, 1.0f}, white},
            {{-2.82f, 1.78f, 1.1f}, {0.36f, 0.04f, 1.0f}, white},
            {{-2.85f, 0.74f, 0.85f}, {0.22f, 0.25f, 0.30f}, {0.65f, 0.25f, 0.22f}},
            {{-2.85f, 0.72f, 1.2f}, {0.22f, 0.21f, 0.25f}, {0.25f, 0.38f, 0.60f}},
            {{-2.85f, 1.32f, 1.0f}, {0.22f, 0.20f, 0.40f}, {0.85f, 0.70f, 0.30f}},
        }};
    ty::RoomFurniture plant{
        "Plant",
        {
            {{-2.5f, 0.18f, 2.6f}, {0.34f, 0.36f, 0.34f}, {0.78f, 0.45f, 0.32f}},
            {{-2.5f, 0.62f, 2.6f}, {0.52f, 0.55f, 0.52f}, {0.28f, 0.50f, 0.26f}},
            {{-2.45f, 0.98f, 2.55f}, {0.34f, 0.30f, 0.34f}, {0.34f, 0.58f, 0.30f}},
        }};
    ty::RoomFurniture sideTable{"SideTable",
                                {
                                    {{-2.0f, 0.55f, -1.2f}, {0.45f, 0.04f, 0.45f}, darkWood},
                                    {{-2.0f, 0.27f, -1.2f}, {0.06f, 0.52f, 0.06f}, darkWood},
                                    {{-2.0f, 0.02f, -1.2f}, {0.3f, 0.04f, 0.3f}, darkWood},
                                }};
    // The pieces are copied in, so the local table keeps its boxes for the reference taken next.
    room.furniture = {sofa, table, shelf, plant, sideTable};
    // The coffee table's top is a second plane once the camera has looked at it.
    const ty::RoomBox& top = table.boxes[0];
    // A box stores its centre, so half the thickness is added to reach the upper face: 0.42 +
    // 0.025 = 0.445. Deriving it from the box keeps the plane on the table if the table is moved
    // or resized.
    room.surfaces = {ty::RoomSurface{"CoffeeTableTop",
                                     {top.center.x, top.center.y + top.size.y * 0.5f, top.center.z},
                                     top.size.x,
                                     top.size.z,
                                     1,
                                     0}};
    return room;
}

void BuildRoom(ty::World& world, SceneContent& content, const ArProvider& provider) {
    // The phone, held at chest height looking down at the floor ahead.
    ty::Object* cam = world.CreateObject("Main Camera");
    content.camera = cam->AddComponent<ty::Camera>();
    content.camera->fieldOfView = 62;
    cam->SetPosition({0, 1.35f, -1.2f});
    cam->LookAt({0, 0, 0.3f});
    content.cameraObject = cam;

    ty::Object* session = world.CreateObject("AR Session Origin");
    if (provider) {
        content.ar = provider(*session);
        TY_ASSERT(content.ar, "the AR provider made no session");
    } else {
        content.room = LivingRoom();
        content.simulatedAr = session->AddComponent<ty::ar::SimulatedArSession>();
        content.simulatedAr->room = content.room;
        content.ar = content.simulatedAr;
        content.controller->roomFloor = std::pair{content.room.floorMin, content.room.floorMax};
    }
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

    ty::Object* floor = world.CreateObject(content.room.floorName);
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
