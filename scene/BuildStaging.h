#pragma once
// The AR staging pieces of the authored scene: the floor cursor, light
// estimation, the screen kept awake, the furniture colliders and the
// stand-alone placer. Called by BuildRoom once the camera, the AR session,
// the main light and the physics scene exist.

#include "platform/World.h"
#include "scene/Scene.h"

namespace Orvane::Toppleyard {

// Physics layer of the room's furniture: in the floor cursor's mask, so
// aiming at the sofa hides the cursor.
inline constexpr const char* kFurnitureLayer = "Furniture";
// The layer of the colliders under a real room's raised planes (ARPlaneColliders).
inline constexpr const char* kSurfaceLayer = "Surfaces";

void BuildStaging(ty::World& world, SceneContent& content);

}  // namespace Orvane::Toppleyard
