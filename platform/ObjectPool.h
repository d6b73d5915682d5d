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
    // Takes a copy back: it is deactivated and kept for reuse. Objects that
    // did not come from this pool are destroyed instead.
    void Despawn(Object* object);

    std::size_t IdleCount(const Prefab& prefab) const;
    std::size_t CreatedCount() const { return created_; }

private:
    World& world_;
    std::unordered_map<const Prefab*, std::vector<ObjectHandle>> idle_;
    struct Origin {
        ObjectHandle handle;
        const Prefab* prefab;
    };
    std::unordered_map<std::uint32_t, Origin> origin_;  // object slot -> template
    std::size_t created_ = 0;
};

}  // namespace ty
