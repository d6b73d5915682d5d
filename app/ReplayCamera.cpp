#include "app/ReplayCamera.h"

#include <algorithm>
#include <cmath>

#include "board/DominoPlacer.h"
#include "platform/Object.h"
#include "platform/physics/PhysicsScene.h"

namespace Orvane::Toppleyard::app {

namespace {

// One exact step of a critically damped spring of rate `omega` towards `goal`: smooth
// in position and velocity whatever the step and however the goal moves.
void SpringStep(float& x, float& v, float goal, float omega, float dt) {
    const float offset = x - goal;
    const float push = (v + omega * offset) * dt;
    const float decay = std::exp(-omega * dt);
    v = (v - omega * push) * decay;
    x = goal + (offset + push) * decay;
}

float YawOf(Vec3 heading) {
    return std::atan2(heading.x, heading.z);
}

// `angle` moved by whole turns to within half a turn of `near`.
float Unwrapped(float angle, float near) {
    return near + std::remainder(angle - near, 2.0f * ty::kPi);
}

}  // namespace

WaveFront::WaveFront(DominoPlacer& board) {
    for (ty::Object* root : board.dominoObjects) {
        auto* body = root->GetComponentInChildren<ty::RigidBody>();
        ty::Object* moving = body ? &body->object() : root;
        bodies_.push_back(moving);
        restUp_.push_back(ty::Rotate(ty::Inverse(moving->rotation()), Vec3::Up()));
        Vec3 heading = ty::Rotate(root->rotation(), Vec3::Forward());
        heading.y = 0;
        dominoes_.push_back({root->position(), ty::Normalize(heading), 0, 0});
    }
    toppledOnes_.assign(dominoes_.size(), false);
}

int32_t WaveFront::Update(float gameSeconds) {
    for (std::size_t i = 0; i < dominoes_.size(); ++i) {
        ReplayDomino& d = dominoes_[i];
        const Vec3 up = ty::Rotate(bodies_[i]->rotation(), restUp_[i]);
        const float tilt = std::acos(std::clamp(Dot(up, Vec3::Up()), -1.0f, 1.0f));
        if (gameSeconds > 0) d.tiltRate = (tilt - d.tilt) / gameSeconds;
        d.tilt = tilt;
        if (tilt >= kToppledTilt && !toppledOnes_[i]) {
            toppledOnes_[i] = true;
            ++toppled_;
        }
    }
    return toppled_;
}

ReplayCamera::ReplayCamera(const ReplayCameraSettings& settings, Vec3 start, Vec3 heading)
    : settings_(settings), goal_(start), focus_(start) {
    goalYaw_ = yaw_ = YawOf(heading);
}

void ReplayCamera::Update(std::span<const ReplayDomino> dominoes, float seconds) {
    Vec3 sum, headings;
    int falling = 0;
    for (const ReplayDomino& d : dominoes) {
        if (d.tilt >= WaveFront::kToppledTilt || d.tiltRate < kFallingRate) continue;
        sum += d.position;
        headings += d.heading;
        ++falling;
    }
    if (falling > 0) {
        goal_ = sum / static_cast<float>(falling);
        headings.y = 0;
        // Two fronts running apart keep their mean heading; opposite ones keep the last.
        if (Length(headings) > 0.1f * static_cast<float>(falling))
            goalYaw_ = Unwrapped(YawOf(headings), yaw_);
    }
    if (!(seconds > 0)) return;
    const float omega = 1.0f / settings_.responseSeconds;
    SpringStep(focus_.x, velocity_.x, goal_.x, omega, seconds);
    SpringStep(focus_.y, velocity_.y, goal_.y, omega, seconds);
    SpringStep(focus_.z, velocity_.z, goal_.z, omega, seconds);
    TurnStep(seconds);
}

void ReplayCamera::TurnStep(float seconds) {
    // The turn that would make up the difference in turnSeconds, slowed to one that can
    // still stop at the goal with the acceleration allowed, and to the top rate; the
    // heading's own turn then changes towards it by no more than the acceleration allows.
    const float error = goalYaw_ - yaw_;
    const float accel = settings_.maxTurnAcceleration;
    const float limit = std::min(settings_.maxTurnRate, std::sqrt(2.0f * accel * std::abs(error)));
    const float wanted = std::clamp(error / settings_.turnSeconds, -limit, limit);
    yawVelocity_ += std::clamp(wanted - yawVelocity_, -accel * seconds, accel * seconds);
    yaw_ += yawVelocity_ * seconds;
}

Vec3 ReplayCamera::Heading() const {
    return {std::sin(yaw_), 0, std::cos(yaw_)};
}

Vec3 ReplayCamera::target() const {
    // A spring trails a goal moving at a steady speed by twice its time constant.
    return focus_ + velocity_ * (2.0f * settings_.responseSeconds);
}

Vec3 ReplayCamera::eye() const {
    return target() - Heading() * settings_.back + Vec3::Up() * settings_.height;
}

}  // namespace Orvane::Toppleyard::app
