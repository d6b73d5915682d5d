#pragma once
// Scene objects: named nodes of the scene graph with a local pose, a parent,
// children, an active flag and attached components.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/Math.h"

namespace ty {

class World;
class Component;

// A reference to an object that notices when the object is gone: Resolve
// returns null after the object has been destroyed, never a dangling pointer.
struct ObjectHandle {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t generation = 0;
    bool operator==(const ObjectHandle&) const = default;
};

class Object {
public:
    Object(World& world, std::string name, ObjectHandle handle);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    World& world() const { return world_; }
    ObjectHandle handle() const { return handle_; }

    const std::string& name() const { return *name_; }
    void SetName(std::string name);

    // The object's own flag, and whether it and every ancestor are active.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Activating runs Awake (first time) and OnEnable of the components that
    // become active; deactivating runs OnDisable and ends their sequences.
    void SetActive(bool active);

    // True once Destroy was called; the object is freed at the end of the frame.
    bool destroyed() const { return destroyed_; }

    // ---- hierarchy ----
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Object* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // Re-parents the object; with worldPositionStays the world pose is kept.
    // Under itself, one of its descendants or an object of another world it
    // stays where it is (reported in the log).
    void SetParent(Object* parent, bool worldPositionStays = true);
    // Detaches every child at once (they become roots).
    void DetachChildren();
    // The first descendant (depth first, this object excluded) with that name.
    Object* FindDescendant(std::string_view name, bool includeInactive = true) const;
    bool IsDescendantOf(const Object* ancestor) const;

    // ---- pose ----
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        NoteMoved();
    }
    void SetLocalRotation(Quat r) {
        localRotation_ = r;
        NoteMoved();
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        NoteMoved();
    }
    Vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }
    // Grows whenever the local pose or the parent changes. Each change also
    // lists the object in the world's move channels (World::TakeMoved).
    std::uint64_t poseVersion() const { return poseVersion_; }
    // Changes (barring a hash collision) whenever this object's or an
    // ancestor's version does: a cheap test of whether the world pose moved.
    std::uint64_t worldPoseVersion() const {
        std::uint64_t v = 0x9E3779B97F4A7C15ull;
        for (const Object* o = this; o; o = o->parent_) {
            v = (v ^ o->poseVersion_) * 0x100000001B3ull + reinterpret_cast<std::uintptr_t>(o);
        }
        return v;
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    void SetPositionAndRotation(Vec3 world, Quat rotation);

    // Maps a point of this object's local space to the world (scale,
    // rotation, then position of every level), and back.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotate(rotation(), local); }
    Vec3 forward() const { return TransformDirection(Vec3::Forward()); }
    Vec3 up() const { return TransformDirection(Vec3::Up()); }
    Vec3 right() const { return TransformDirection(Vec3::Right()); }
    // Turns the object so that its forward axis points at `target`.
    void LookAt(Vec3 target, Vec3 worldUp = Vec3::Up());

    // ---- components ----
    template <typename T, typename... A>
    T* AddComponent(A&&... args);
    template <typename T>
    T* GetComponent() const;
    // This object first, then its descendants depth first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    void AttachComponent(std::unique_ptr<Component> c, std::type_index type);
    void PropagateActive(bool becameActive);
    void NoteMoved();

    World& world_;
    const std::string* name_;  // kept by the world, shared by every object of that name
    ObjectHandle handle_;
    bool active_ = true;
    bool destroyed_ = false;
    std::uint8_t movedMarks_ = 0;  // bit c: listed in move channel c
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    std::uint64_t poseVersion_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace ty
