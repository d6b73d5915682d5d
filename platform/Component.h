#pragma once
// Components: behaviour attached to a scene object. The engine calls the
// entry points below; a component overrides the ones it needs.
//
// Order of a component's life:
//   Awake      at creation (for the authored scene: once every object and
//              component of the scene exists, so look-ups of peers work);
//   OnEnable   after Awake, and whenever it becomes active and enabled again;
//   Start      once, before its first Update (in the start phase of the frame);
//   Update     every frame while active and enabled;
//   OnDisable  when it stops being active and enabled (its sequences end);
//   OnDestroy  at the end of the frame in which its object was destroyed.

#include <cstdint>
#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/Object.h"
#include "platform/Sequence.h"

namespace ty {

struct ContactInfo;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    World& world() const { return object_->world(); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // OnEnable has run and OnDisable has not since: between frames the same
    // as isActiveAndEnabled on an object not destroyed, without the walk up
    // the hierarchy.
    bool live() const { return live_; }
    bool started() const { return started_; }
    // Grows with every component created: orders components by creation.
    std::uint64_t creationSerial() const { return serial_; }

    // Runs a timed sequence owned by this component: at once up to its first
    // wait, then on from wait to wait until it ends, is stopped, or its owner
    // is disabled or destroyed. Returns 0 when it finished without waiting.
    SequenceId RunSequence(Sequence seq);
    void StopSequence(SequenceId id);
    void StopAllSequences();

    template <typename T>
    T* GetComponent() const {
        return object_->GetComponent<T>();
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return object_->GetComponentInChildren<T>(includeInactive);
    }

    // ---- entry points ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { updateIsEmpty_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A physical contact of this object's rigid body began.
    virtual void OnContactBegin(const ContactInfo&) {}

private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable has not since
    bool destroyed_ = false;
    // The component does not override Update: the frame loop stops calling it.
    bool updateIsEmpty_ = false;
    bool inUpdates_ = false;  // in the world's update list or waiting to join it
    std::uint64_t serial_ = 0;
};

// ---- Object's component templates (they need Component complete) ----

template <typename T, typename... A>
T* Object::AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c), std::type_index(typeid(T)));
    return raw;
}

template <typename T>
T* Object::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroyed_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <typename T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Object* ch : children_) {
        if (!includeInactive && !ch->activeSelf()) continue;
        if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <typename T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
        if (c->destroyed_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (Object* ch : children_) {
        if (!includeInactive && !ch->activeSelf()) continue;
        ch->GetComponentsInChildren<T>(out, includeInactive);
    }
}

}  // namespace ty
