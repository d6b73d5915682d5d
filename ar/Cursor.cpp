#include "ar/Cursor.h"

#include "ar/CursorInfo.h"
#include "platform/Assert.h"
#include "platform/Render.h"
#include "platform/physics/PhysicsScene.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

void Cursor::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before Cursor wakes");
}

void Cursor::Start() {
    if (cursorModel) {
        cursor = world().Instantiate(*cursorModel, &object(), {0, 0, 0}, Quat::Identity());
        rend = cursor->GetComponentInChildren<ty::MeshRenderer>(true);
    }
    cam = world().FindObjectOfType<ty::Camera>();
}

void Cursor::Update() {
    UpdateCursor();
}

void Cursor::UpdateCursor() {
    if (!cam) return;
    const ty::Screen& screen = world().screen();
    const float aspect = static_cast<float>(screen.width) /
                         static_cast<float>(screen.height > 0 ? screen.height : 1);
    const ty::Ray ray = cam->ViewportPointToRay(0.5f, 0.5f, aspect);
    const ty::PhysicsScene* physics = ty::PhysicsScene::Of(world());
    if (!physics) return;
    const auto hit = physics->Raycast(ray.origin, ray.direction, kMaxDistance, layerMask);
    if (!hit || !hit->object) return;
    if (hit->object->name() == kFloorName) {
        object().SetPosition(hit->point);
        if (rend && !rend->enabled()) rend->SetEnabled(true);
        if (controller->cursorInfo) {
            controller->cursorInfo->floorCursorPosition = hit->point;
        }
    } else if (rend) {
        rend->SetEnabled(false);
    }
}

}  // namespace Orvane::Toppleyard
