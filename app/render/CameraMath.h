#pragma once
// Mapping between the world and the screen for a CameraView. Pixel coordinates have
// their origin at the top-left corner, x right and y down (the rows of an Image).

#include "app/render/RenderScene.h"

namespace Orvane::Toppleyard::app {

struct ScreenPoint {
    float x = 0, y = 0;
    // Distance along the camera's forward axis; <= 0 when the point is behind it.
    float depth = 0;
    bool InFront() const { return depth > 0; }
};

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

// The pixel a world point lands on in a width x height viewport.
ScreenPoint WorldToScreen(const CameraView& camera, Vec3 world, int width, int height);

// The ray from the camera through a pixel (inverse of WorldToScreen).
Ray ScreenPointToRay(const CameraView& camera, float x, float y, int width, int height);

// A camera at position looking at target (up is +y).
CameraView LookAtCamera(Vec3 position, Vec3 target, float verticalFovDegrees = 60.0f);

}  // namespace Orvane::Toppleyard::app
