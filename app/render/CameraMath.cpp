/*
 * Projects world points to pixels with a pinhole camera and runs the same steps backwards to turn
 * a pixel into a ray. Both go through camera space, where +z is forward, and normalised
 * coordinates from -1 to 1. Width and height must not be zero.
 */
#include "app/render/CameraMath.h"

#include <cmath>

namespace Orvane::Toppleyard::app {

namespace {
float TanHalfFov(const CameraView& camera) {
    return std::tan(camera.verticalFovDegrees * ty::kDegToRad * 0.5f);
}
}  // namespace

ScreenPoint WorldToScreen(const CameraView& camera, Vec3 world, int width, int height) {
    Vec3 local = Rotate(Inverse(camera.rotation), world - camera.position);
    ScreenPoint p;
    p.depth = local.z;
    // At or behind the camera plane the division would blow up or mirror the point, so x and y
    // stay 0 and only depth is set.
    if (local.z <= 1e-6f) return p;
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    float t = TanHalfFov(camera);
    float ndcX = local.x / (local.z * t * aspect);
    float ndcY = local.y / (local.z * t);
    p.x = (ndcX * 0.5f + 0.5f) * static_cast<float>(width);
    // The sign flips because rows count downwards: ndcY = 1 gives row 0, ndcY = -1 gives height.
    p.y = (0.5f - ndcY * 0.5f) * static_cast<float>(height);
    return p;
}

Ray ScreenPointToRay(const CameraView& camera, float x, float y, int width, int height) {
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    float t = TanHalfFov(camera);
    float ndcX = x / static_cast<float>(width) * 2.0f - 1.0f;
    float ndcY = 1.0f - y / static_cast<float>(height) * 2.0f;
    Vec3 local{ndcX * t * aspect, ndcY * t, 1.0f};
    return {camera.position, ty::Normalize(Rotate(camera.rotation, local))};
}

CameraView LookAtCamera(Vec3 position, Vec3 target, float verticalFovDegrees) {
    CameraView camera;
    camera.position = position;
    camera.rotation = LookRotation(target - position);
    camera.verticalFovDegrees = verticalFovDegrees;
    return camera;
}

}  // namespace Orvane::Toppleyard::app
