#pragma once
// Rigid-body physics on Bullet: boxes that are static, kinematic or dynamic (and static
// half-spaces, floors without edges), one fixed step at a time, contact-begin events read
// after the step, and raycasts by layer.
//
// Cost follows what moves. A body that cannot move by itself (kinematic, or dynamic and
// asleep) and that no awake body can reach during the coming step is "parked": it is taken
// out of the Bullet world and kept in a separate AABB tree (BodyParking), so Bullet's
// per-step passes (pairs, islands, integration) only see the floor and the moving bodies
// around them. A step runs in three phases: every awake body brings back the parked bodies
// its swept box can reach; Bullet steps and the contacts that began are collected; the
// bodies left idle that no awake body can reach are parked. Parking is invisible through
// this interface except in ActiveBodyCount, SimulatedBodyCount and in cost.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace ty {

// The world's bounds: a body is made, and moved by SetPose, only where every coordinate of
// its place lies within this many metres of the world's origin (its box's size and offset
// within it too). Far beyond any room, and far from where Bullet's trees of boxes, which
// add box sizes up, would overflow to infinity.
inline constexpr float kPhysicsWorldExtentMetres = 10000.0f;

// The most pairs a dynamic body keeps with other dynamic bodies: bodies whose padded boxes
// overlap, each with a contact manifold that the solver works through every step. A domino
// of a dense track has up to about twenty (in the pile where a diamond splits); dominoes
// piled into one another (a track of many dominoes at one spot) would have one with every
// other, n * n / 2 pairs. Past the limit no new pair is made and such bodies pass through
// the rest, so the work of a step stays within n * kMaxContactPairsPerBody / 2 pairs.
inline constexpr int kMaxContactPairsPerBody = 64;

// Names a body. Handles of destroyed bodies are detected (generation check) and every
// operation on them is a no-op or returns a neutral value.
struct BodyHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;

    bool valid() const { return index != UINT32_MAX; }
    bool operator==(const BodyHandle&) const = default;
};

// A box body. The pose is that of the body's origin; the box centre sits at shapeOffset in
// the body's own axes (so the origin may be at the base of the box). The centre of mass is
// the box centre.
struct BoxBodyDesc {
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};
    Vec3 shapeOffset;
    float mass = 0;         // > 0 for a dynamic body; 0 and not kinematic makes a static body
    float friction = 0.5f;  // Bullet multiplies the two bodies' values for a contact pair
    float rollingFriction = 0;
    float restitution = 0;  // multiplied per pair as well
    float linearDamping = 0, angularDamping = 0;
    bool kinematic = false;  // moved only by SetPose; the mass is kept for a later switch
    // Static bodies only: the body is the half-space under the box's top face (its +y face,
    // halfExtents.y above the box centre), a floor without edges. A box touching it meets
    // the box as if it were centred right under it, so its contacts are those of a floor
    // box's middle wherever it stands.
    bool halfSpace = false;
    bool startAsleep = false;  // a dynamic body that waits, unsimulated, until touched or woken
    uint32_t layer = 0;        // 0..31, for raycast masks
    Pose pose;
    uint64_t userData = 0;
};

struct ContactBegin {
    BodyHandle a, b;
    float relativeSpeed = 0;  // |v_a - v_b| of the linear velocities before the step
    Vec3 point;               // a point of the new contact, world space
};

struct RayHit {
    BodyHandle body;
    Vec3 point;
    Vec3 normal;  // outward face normal of the box at the hit
    float distance = 0;
};

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};
    int solverIterations = 10;
    // Convex margin of every box. Bullet's default (4 cm) is larger than a small domino;
    // box-box contacts do not need a margin, GJK fallbacks want a small positive one.
    float collisionMargin = 0.0001f;
    // Contact points are kept up to this separation, and Bullet pads every AABB by it.
    // Bullet's default (2 cm) makes every small neighbour an overlapping pair, merging
    // islands and waking whole rows. Bullet keeps it in a process-wide variable: the last
    // world constructed with another value sets it (one made with the value it holds
    // writes nothing, so it may be made while another thread steps a world).
    float contactBreakingThreshold = 0.0005f;
    // Split impulse: penetration is resolved by a separate position pass that adds no
    // velocity (no energy from overlap), which keeps resting stacks still.
    bool splitImpulse = true;
    // Below this (negative) penetration depth split impulse is used; 0 uses it always.
    float splitImpulsePenetrationThreshold = 0;
    // Share of the penetration the split-impulse pass removes per step. Bullet's 0.2 leaves
    // small boxes sunk into each other for several steps, which shortens their lever arms.
    float splitImpulseErp = 0.8f;
    float erp = 0.2f;  // position error reduction per step without split impulse
    // A dynamic body sleeps once below both speeds for Bullet's deactivation time (2 s).
    float linearSleepThreshold = 0.01f;  // m/s
    float angularSleepThreshold = 0.1f;  // rad/s
    // Padding of the swept box with which awake bodies bring parked bodies back.
    float wakeMargin = 0.002f;
    // Bullet steps each Step in this many equal parts (1 to kMaxSubSteps). Only the bodies
    // awake in the step, and what they may reach in it, take part (the bodies are brought
    // back and parked once per Step), so the parts cost in proportion to the moving bodies
    // alone. A collision then happens within a part, not only at the end of a Step.
    int subSteps = 1;
};

inline constexpr int kMaxSubSteps = 64;

// Layer names to indices 0..31. "Default" is 0.
class PhysicsLayers {
public:
    PhysicsLayers();
    // The index of name, registering it if new; nullopt when all 32 are taken or name is
    // empty.
    std::optional<uint32_t> Register(std::string_view name);
    std::optional<uint32_t> Find(std::string_view name) const;
    // Mask bit of the named layer, 0 for an unknown name.
    uint32_t Mask(std::string_view name) const;
    std::string_view Name(uint32_t index) const;  // "" when unused

private:
    std::vector<std::string> names_;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // An invalid handle when the description is unusable (non-positive or non-finite
    // extents, layer > 31, negative mass, a place or size outside the world's bounds,
    // a half-space that is not static); a kinematic or dynamic body without mass is static.
    BodyHandle CreateBox(const BoxBodyDesc& desc);
    // Whether every coordinate of p lies within kPhysicsWorldExtentMetres (false for NaN).
    static bool WithinBounds(Vec3 p);
    BodyHandle CreateStaticBox(Vec3 halfExtents, Pose pose, uint32_t layer, float friction,
                               uint64_t userData);
    void Destroy(BodyHandle body);
    bool IsAlive(BodyHandle body) const;

    // Switching to kinematic zeroes the velocities: a kinematic body moves only by SetPose.
    // Switching to dynamic leaves the body asleep unless something awake is next to it; it
    // wakes when touched, pushed (impulse, velocity) or moved. No-op for static bodies.
    void SetKinematic(BodyHandle body, bool kinematic);
    bool IsKinematic(BodyHandle body) const;
    bool IsDynamic(BodyHandle body) const;  // neither static nor kinematic
    bool IsAwake(BodyHandle body) const;    // dynamic and simulated in the coming step

    Pose GetPose(BodyHandle body) const;  // of the body's origin
    // Teleports the origin (no velocity is implied). A dynamic body wakes; a kinematic one
    // wakes the sleeping bodies at its new place. A place outside the bounds is ignored.
    void SetPose(BodyHandle body, Pose pose);
    Vec3 GetVelocity(BodyHandle body) const;  // of the centre of mass
    Vec3 GetAngularVelocity(BodyHandle body) const;
    // Dynamic bodies only; wakes them.
    void SetVelocity(BodyHandle body, Vec3 velocity);
    void SetAngularVelocity(BodyHandle body, Vec3 angularVelocity);
    // Momentum change at the centre of mass, given in the body's own axes. Dynamic only.
    void ApplyImpulseLocal(BodyHandle body, Vec3 impulseInBodyAxes);
    void WakeUp(BodyHandle body);
    uint64_t UserData(BodyHandle body) const;
    uint32_t Layer(BodyHandle body) const;

    // Exactly one step of dt seconds.
    void Step(float dt);
    // Pairs that began touching during the last Step, each once.
    std::span<const ContactBegin> ContactsBegun() const { return contactsBegun_; }
    // Nearest box entered by the ray within maxDistance among the layers whose bit is set
    // in layerMask. direction need not be unit length; a zero direction hits nothing. A
    // ray starting inside a box does not hit that box.
    std::optional<RayHit> Raycast(Vec3 from, Vec3 direction, float maxDistance,
                                  uint32_t layerMask) const;
    // Dynamic bodies simulated (awake) in the last step.
    int ActiveBodyCount() const { return activeBodyCount_; }
    // The dynamic bodies that will be simulated in the next step (awake ones).
    std::vector<BodyHandle> AwakeBodies() const;
    int BodyCount() const { return aliveCount_; }
    // Bodies inside the Bullet world in the last step (the rest are parked).
    int SimulatedBodyCount() const;
    // Pairs of dynamic bodies now near enough to be tested for contact (at most
    // kMaxContactPairsPerBody for any one body).
    int ContactPairCount() const;
    // The kinematic and dynamic bodies whose box reaches into the box of another such body
    // by more than `depth` metres along every axis that could separate them, in slot order.
    // Parked bodies included. A bounded number of box tests per body however the bodies lie
    // (SortInterpenetratingBoxes, platform/physics/Interpenetration.h).
    std::vector<BodyHandle> InterpenetratingBodies(float depth) const;

    const PhysicsSettings& Settings() const { return settings_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    PhysicsSettings settings_;
    std::vector<ContactBegin> contactsBegun_;
    int activeBodyCount_ = 0;
    int aliveCount_ = 0;
};

}  // namespace ty
