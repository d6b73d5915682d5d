/*
 * Turns and moves the camera object by reading its current pose, applying one step and writing the
 * result back. Look works on yaw and pitch, Move on the horizontal part of the view direction, and
 * both do nothing without a camera.
 */
#include "app/PhoneRig.h"

#include <algorithm>
#include <cmath>

#include "platform/Object.h"
#include "platform/ar/RoomGeometry.h"

namespace Orvane::Toppleyard::app {

namespace {
constexpr float kRadians = 3.14159265f / 180.0f;
constexpr float kMaxPitch = 85.0f;
constexpr float kWallMargin = 0.25f;
}  // namespace

PhoneRig::PhoneRig(ty::Object* camera, const ty::RoomGeometry& room)
    : camera_(camera),
      min_(room.floorMin + Vec3{kWallMargin, 0, kWallMargin}),
      max_(room.floorMax - Vec3{kWallMargin, 0, kWallMargin}) {}

void PhoneRig::Look(float dxPixels, float dyPixels) {
    if (!camera_) return;
    const Vec3 f = camera_->forward();
    // Yaw is 0 along +z and grows towards +x. A dx of 100 pixels adds 18 degrees.
    float yaw = std::atan2(f.x, f.z) / kRadians;
    float pitch = std::asin(std::clamp(f.y, -1.0f, 1.0f)) / kRadians;
    yaw += dxPixels * kDegreesPerPixel;
    // Stopping short of vertical keeps a horizontal part in the view direction, which yaw and
    // Move's heading are derived from.
    pitch = std::clamp(pitch - dyPixels * kDegreesPerPixel, -kMaxPitch, kMaxPitch);
    const float cp = std::cos(pitch * kRadians);
    const Vec3 dir{std::sin(yaw * kRadians) * cp, std::sin(pitch * kRadians),
                   std::cos(yaw * kRadians) * cp};
    camera_->SetRotation(ty::LookRotation(dir));
}

void PhoneRig::Move(float forward, float right, float up) {
    if (!camera_) return;
    const Vec3 f = camera_->forward();
    Vec3 heading{f.x, 0, f.z};
    const float len = ty::Length(heading);
    // A view straight up or down has no heading, so +z stands in and the division by zero is
    // avoided.
    heading = len > 1e-4f ? heading * (1.0f / len) : Vec3{0, 0, 1};
    // The heading turned a quarter to the right: (0, 0, 1) gives (1, 0, 0).
    const Vec3 side{heading.z, 0, -heading.x};
    Vec3 p = camera_->position() + heading * forward + side * right + Vec3{0, up, 0};
    p.x = std::clamp(p.x, min_.x, max_.x);
    p.z = std::clamp(p.z, min_.z, max_.z);
    p.y = std::clamp(p.y, kMinHeight, kMaxHeight);
    camera_->SetPosition(p);
}

}  // namespace Orvane::Toppleyard::app
