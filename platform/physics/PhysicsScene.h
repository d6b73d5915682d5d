#pragma once
// Rigid-body physics for scene objects: one PhysicsScene per world steps the
// Bullet world at the fixed step, moves kinematic bodies with their objects,
// moves objects with their simulated bodies, and tells components of each
// contact that begins. RigidBody puts one box body on an object.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/physics/PhysicsWorld.h"

namespace ty {

class RigidBody;

// What a component learns of a contact that began (OnContactBegin).
struct ContactInfo {
    Object* other = nullptr;  // the object of the other body
    float relativeSpeed = 0;  // length of the bodies' relative velocity, m/s
    Vec3 point;
};

struct PhysicsRayHit {
    RigidBody* body = nullptr;
    Object* object = nullptr;  // the object that carries the body
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

class PhysicsScene : public Component {
public:
    // Set before the scene wakes.
    PhysicsSettings settings;
    PhysicsLayers layers;

    PhysicsWorld& physics() { return *physics_; }
    // The nearest body of the layers in `layerMask` along the ray, within
    // maxDistance metres.
    std::optional<PhysicsRayHit> Raycast(Vec3 from, Vec3 direction, float maxDistance,
                                         std::uint32_t layerMask) const;
    std::uint32_t LayerMask(std::string_view name) const { return layers.Mask(name); }
    // The bodies that reach into another body by more than `depth` metres
    // (PhysicsWorld::InterpenetratingBodies).
    std::vector<RigidBody*> InterpenetratingBodies(float depth) const;

    // The static bodies that have a body now (the floor, the furniture), in the order
    // they were made.
    const std::vector<RigidBody*>& StaticBodies() const { return statics_; }

    // The physics scene of a world, or null.
    static PhysicsScene* Of(const World& world);

    void Awake() override;
    void OnDestroy() override;

private:
    friend class RigidBody;
    void Step(float dt);
    void Add(RigidBody* body);
    void Remove(RigidBody* body);

    // Syncs the kinematic bodies of the objects that moved (and of their
    // descendants) since the last sync.
    void SyncMovedKinematic();
    void SyncSubtree(Object& o);

    std::unique_ptr<PhysicsWorld> physics_;
    std::vector<RigidBody*> kinematic_;  // the kinematic bodies, which follow their objects
    std::vector<RigidBody*> statics_;
    std::uint64_t syncedFrame_ = ~0ull;
    int movedChannel_ = -1;
    std::vector<Object*> moved_;
    std::uint64_t syncPass_ = 0;
};

// A box body on its object. The body's origin is the object's origin; the box
// sits at `desc.shapeOffset` in the object's axes. Enabled, it exists in the
// physics world; disabled (or the object deactivated), it does not.
class RigidBody : public Component {
public:
    // Shape, mass and surface; the pose and user data are filled in by the
    // component. `desc.kinematic` is the state the body starts in.
    BoxBodyDesc desc;
    std::string_view layerName = "Default";
    bool isStatic = false;  // never moves (the floor)

    bool isKinematic() const;
    void SetKinematic(bool kinematic);
    Vec3 velocity() const;
    Vec3 angularVelocity() const;
    void SetVelocity(Vec3 v);
    void SetAngularVelocity(Vec3 w);
    // An impulse (momentum change) in the body's own axes, at its centre.
    void AddRelativeImpulse(Vec3 impulseInBodyAxes);
    BodyHandle handle() const { return handle_; }
    bool hasBody() const { return handle_.valid(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsScene;
    void CreateBody();
    void DestroyBody();
    void SyncFromObject();
    void SyncToObject();

    // One of these per domino: the small fields first, beside isStatic, so that
    // the record has no holes.
    static constexpr std::uint32_t kNoSlot = UINT32_MAX;
    bool kinematic_ = false;
    bool kinematicKnown_ = false;
    std::uint32_t kinematicSlot_ = kNoSlot;  // index in the scene's kinematic list
    std::uint64_t syncPass_ = 0;             // the scene's sync pass that last looked at it
    PhysicsScene* scene_ = nullptr;
    BodyHandle handle_;
    std::uint64_t syncedPoseVersion_ = 0;
};

}  // namespace ty
