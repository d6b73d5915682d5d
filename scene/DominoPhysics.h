#pragma once
// Physical values of the domino, the floor and the physics world, chosen so that a chain of
// 7.5 mm dominoes topples like real ones: the steady wave speed of a straight run matches
// the rigid-domino model with friction between dominoes (van Leeuwen, Am. J. Phys. 78, 721,
// 2010), and a standing board never moves by itself.

#include <cstdint>

#include "model/DominoSettings.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace Orvane::Toppleyard {

struct DominoPhysicsValues {
    // Size of a domino. The body's origin is the centre of its base; its local +z is up
    // (height), local y the thickness and local x the width.
    float width = kDominoSize.width;
    float height = kDominoSize.height;
    float thickness = kDominoSize.thickness;

    // About a real (dense plastic) domino. The wave speed does not depend on the mass; the
    // mass sets how hard the fixed knock impulse (0, -0.01, 0) pushes: at 20 g it starts the
    // first domino at 0.5 m/s, a firm flick that always topples it.
    float mass = 0.02f;

    // Friction of a domino-domino contact. Real dominoes slide on each other with about 0.2;
    // the model gives 0.989 m/s for the wave at 19 mm spacing with it.
    float pairFriction = 0.2f;
    // Bullet multiplies the two bodies' coefficients, so each domino carries the square root
    // of the pair value.
    float dominoFriction = 0.4472136f;  // sqrt(0.2)
    // The floor must hold the base edge in place while a domino rotates about it (the model
    // assumes no sliding at the floor); the domino-floor pair gets 0.4472 * 2.5 = 1.12.
    float floorFriction = 2.5f;
    // The model assumes inelastic impacts: a struck domino does not bounce off.
    float restitution = 0.0f;
    // No air drag at these speeds: damping would slow the wave below the model.
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;

    // Impulse of a knock, in the body's own axes: local -y points along the track.
    ty::Vec3 knockImpulse{0, -0.01f, 0};

    // Bodies stand still below these speeds; a domino resting on its neighbours or frozen
    // after toppling sits well under them.
    float linearSleepThreshold = 0.01f;
    float angularSleepThreshold = 0.1f;
    // Sequential-impulse iterations per step. 10 already carries the push of the leaning
    // stack behind the wave front (wave speed within 1.5 % of the model); more changes it by
    // under 3 % and costs time.
    int solverIterations = 10;
    // Split-impulse position correction per step: 0.8 removes a contact's overlap within a
    // step or two; Bullet's 0.2 leaves the dominoes sunk into each other, which slows the
    // wave by 8 % at 1/240 s.
    float splitImpulseErp = 0.8f;
    // A tenth of a millimetre: far below the domino's size (Bullet's default 4 cm is larger
    // than the whole domino).
    float collisionMargin = 0.0001f;
    // Contact points live up to half a millimetre apart; also the AABB padding, which keeps
    // standing neighbours 19 mm apart from pairing in the broadphase.
    float contactBreakingThreshold = 0.0005f;

    // Fixed physics step of the engine.
    float fixedStep = 1.0f / 240.0f;
    // Bullet's parts of each step (PhysicsSettings::subSteps). In whole steps of 1/240 s a
    // domino can only strike the next at the end of a step, so the time from one topple to
    // the next is a whole number of steps and the wave's speed takes only the values
    // pitch / (n * step): 8 steps at 30 mm, 12 at 40 mm, however far the model's speed is
    // from them. In four parts the strike falls within a part, and the speed follows the
    // model over 14-40 mm within 0.4 % on average; the parts cost only the moving bodies
    // at the wave's front (bench/physics_wave_validation.cpp, the ladder's first 20 s).
    int subSteps = 4;

    // Floor: a static box whose top is at y = 0, large enough for every board.
    float floorHalfSize = 500.0f;
    float floorHalfThickness = 0.5f;
};

inline constexpr DominoPhysicsValues kDominoPhysics{};

// Body's rest rotation under its root: local +z up, local -y along the root's +z.
inline ty::Quat DominoBodyRestRotation() {
    return ty::FromEuler(-90.0f, 0.0f, 0.0f);
}

inline ty::PhysicsSettings DominoWorldSettings(const DominoPhysicsValues& v = kDominoPhysics) {
    ty::PhysicsSettings s;
    s.solverIterations = v.solverIterations;
    s.splitImpulseErp = v.splitImpulseErp;
    s.collisionMargin = v.collisionMargin;
    s.contactBreakingThreshold = v.contactBreakingThreshold;
    s.linearSleepThreshold = v.linearSleepThreshold;
    s.angularSleepThreshold = v.angularSleepThreshold;
    s.subSteps = v.subSteps;
    return s;
}

// A standing domino whose root (on the floor, +z along the track) has the given pose.
inline ty::BoxBodyDesc DominoBodyDesc(ty::Pose root, uint32_t layer, bool kinematic,
                                      uint64_t userData,
                                      const DominoPhysicsValues& v = kDominoPhysics) {
    ty::BoxBodyDesc d;
    d.halfExtents = {v.width * 0.5f, v.thickness * 0.5f, v.height * 0.5f};
    d.shapeOffset = {0, 0, v.height * 0.5f};
    d.mass = v.mass;
    d.friction = v.dominoFriction;
    d.restitution = v.restitution;
    d.linearDamping = v.linearDamping;
    d.angularDamping = v.angularDamping;
    d.kinematic = kinematic;
    d.startAsleep = true;
    d.layer = layer;
    d.pose = {root.position, root.rotation * DominoBodyRestRotation()};
    d.userData = userData;
    return d;
}

// The floor box with its top face at height topY.
inline ty::BodyHandle CreateDominoFloor(ty::PhysicsWorld& world, uint32_t layer, float topY = 0,
                                        const DominoPhysicsValues& v = kDominoPhysics) {
    ty::Pose pose{{0, topY - v.floorHalfThickness, 0}, ty::Quat::Identity()};
    return world.CreateStaticBox({v.floorHalfSize, v.floorHalfThickness, v.floorHalfSize}, pose,
                                 layer, v.floorFriction, 0);
}

}  // namespace Orvane::Toppleyard
