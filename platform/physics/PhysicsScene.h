#pragma once
// Rigid-body physics for scene objects: one PhysicsScene per world steps the
// Bullet world at the fixed step, moves kinematic bodies with their objects,
// moves objects with their simulated bodies, and tells components of each
// contact that begins. RigidBody puts one box body on an object.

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

    // The physics scene of a world, or null.
    static PhysicsScene* Of(const World& world);

    void Awake() override;
    void OnDestroy() override;

private:
    friend class RigidBody;
    void Step(float dt);
    void Add(RigidBody* body);
    void Remove(RigidBody* body);

    std::unique_ptr<PhysicsWorld> physics_;
    std::vector<RigidBody*> kinematic_;  // bodies the objects move, synced each frame
    std::uint64_t syncedFrame_ = ~0ull;
};

// A box body on its object. The body's origin is the object's origin; the box
// sits at `desc.shapeOffset` in the object's axes. Enabled, it exists in the
// physics world; disabled (or the object deactivated), it does not.
class RigidBody : public Component {
public:
    // Shape, mass and surface; the pose and user data are filled in by the
    // component. `desc.kinematic` is the state the body starts in.
    BoxBodyDesc desc;
    bool isStatic = false;  // never moves (the floor)
    std::string_view layerName = "Default";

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

    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    PhysicsScene* scene_ = nullptr;
    std::size_t kinematicSlot_ = kNoSlot;  // index in the scene's kinematic list
    BodyHandle handle_;
    bool kinematic_ = false;
    bool kinematicKnown_ = false;
    std::uint64_t syncedPoseVersion_ = 0;
};

}  // namespace ty
