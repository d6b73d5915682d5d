#include "platform/Render.h"

#include <cmath>

namespace ty {

Ray Camera::ViewportPointToRay(float vx, float vy, float aspect) const {
    const float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
    Vec3 local{(vx * 2 - 1) * tanHalf * aspect, (vy * 2 - 1) * tanHalf, 1.0f};
    Vec3 dir = Normalize(Rotate(object().rotation(), local));
    return {object().position(), dir};
}

Ray Camera::ScreenPointToRay(Vec3 pixel, int screenWidth, int screenHeight) const {
    const float w = static_cast<float>(screenWidth > 0 ? screenWidth : 1);
    const float h = static_cast<float>(screenHeight > 0 ? screenHeight : 1);
    return ViewportPointToRay(pixel.x / w, pixel.y / h, w / h);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int screenWidth, int screenHeight) const {
    const float w = static_cast<float>(screenWidth > 0 ? screenWidth : 1);
    const float h = static_cast<float>(screenHeight > 0 ? screenHeight : 1);
    Vec3 local = Rotate(Conjugate(object().rotation()), world - object().position());
    const float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
    if (std::fabs(local.z) < 1e-9f) return {0, 0, 0};
    float vx = (local.x / (local.z * tanHalf * (w / h)) + 1) * 0.5f;
    float vy = (local.y / (local.z * tanHalf) + 1) * 0.5f;
    return {vx * w, vy * h, local.z};
}

}  // namespace ty
