#pragma once
// The floor cursor: follows the point where the camera's line of sight
// through the centre of the view meets the floor, and publishes it in
// CursorInfo. The floor is told by the name of the object hit ("Floor"); while
// the line of sight meets anything else first (the furniture) the cursor is
// hidden and stays where it last met the floor, and it shows again as soon as
// the line meets the floor again.

#include <cstdint>

#include "platform/Component.h"
#include "platform/World.h"

namespace ty {
class Camera;
class MeshRenderer;
}  // namespace ty

namespace Orvane::Toppleyard {

class SceneController;

class Cursor : public ty::Component {
public:
    static constexpr float kMaxDistance = 10.0f;  // metres; a farther floor is not found
    static constexpr const char* kFloorName = "Floor";

    const ty::Prefab* cursorModel = nullptr;  // copied to make the visible cursor; set in the scene
    ty::Camera* cam = nullptr;     // the first camera of the scene, found before the first frame
    ty::Object* cursor = nullptr;  // the copy of cursorModel, a child of this object
    ty::MeshRenderer* rend = nullptr;  // the copy's first renderer
    std::uint32_t layerMask = 0;       // physics layers the ray may hit; set in the scene

    // One cursor update; runs every frame.
    void UpdateCursor();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
