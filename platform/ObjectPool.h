#pragma once
// The object pool: copies of templates that are handed out and taken back
// instead of being created and destroyed.

#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace ty {

class World;
struct Prefab;

class ObjectPool {
public:
    explicit ObjectPool(World& world) : world_(world) {}

    // A copy of `prefab` at the world pose under `parent`, active. A copy
    // taken back earlier is reused (its template's reset, if any, puts its
    // parts back first); otherwise a new copy is made.
    Object* Spawn(const Prefab& prefab, Vec3 position, Quat rotation, Object* parent);
    // Takes a copy back: it is deactivated and kept for reuse under the
    // pool's own (inactive) object, one holder per template, so it outlives
    // the parent it was used under. Objects that did not come from this pool
    // are destroyed instead; an object of another world is left alone
    // (reported in the log).
    void Despawn(Object* object);
    // Takes back every copy of this pool in root's subtree (root excluded),
    // e.g. before root is destroyed, which would take the copies with it.
    void DespawnDescendants(Object& root);

    // The template `object` is a copy of, or null when it is not this pool's.
    const Prefab* TemplateOf(const Object& object) const;

    std::size_t IdleCount(const Prefab& prefab) const;
    // True when every idle copy is where the pool keeps it: alive, one of its own
    // copies, under its template's holder. A copy handed out again is not idle.
    bool IdleCopiesAreHeld() const;
    // Copies made so far, in all and of one template.
    std::size_t CreatedCount() const { return created_; }
    std::size_t CreatedCount(const Prefab& prefab) const;

private:
    struct Template {
        std::vector<ObjectHandle> idle;
        ObjectHandle holder;  // parent of the idle copies
        std::size_t created = 0;
    };
    struct Origin {
        ObjectHandle handle;
        const Prefab* prefab = nullptr;
    };
    bool IsCopy(const Object& object) const;
    Object* IdleHolder(const Prefab& prefab, Template& entry);

    World& world_;
    std::unordered_map<const Prefab*, Template> templates_;
    std::vector<Origin> origin_;  // by object slot: the copy made there, if any
    ObjectHandle root_;           // the pool's own object
    std::size_t created_ = 0;
};

}  // namespace ty
