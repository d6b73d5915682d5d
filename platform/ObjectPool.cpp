#include "platform/ObjectPool.h"

#include <algorithm>

#include "platform/World.h"

namespace ty {

Object* ObjectPool::Spawn(const Prefab& prefab, Vec3 position, Quat rotation, Object* parent) {
    auto& idle = idle_[&prefab];
    while (!idle.empty()) {
        ObjectHandle h = idle.back();
        idle.pop_back();
        Object* o = world_.Resolve(h);
        if (!o || o->destroyed()) continue;
        if (o->parent() != parent) o->SetParent(parent, false);
        o->SetPositionAndRotation(position, rotation);
        if (prefab.reset) prefab.reset(*o);
        o->SetActive(true);
        return o;
    }
    Object* o = world_.Instantiate(prefab, parent, position, rotation);
    origin_[o->handle().index] = Origin{o->handle(), &prefab};
    ++created_;
    return o;
}

void ObjectPool::Despawn(Object* object) {
    if (!object || object->destroyed()) return;
    auto it = origin_.find(object->handle().index);
    if (it == origin_.end() || it->second.handle != object->handle()) {
        world_.Destroy(object);
        return;
    }
    // Copies stay under their parent while idle: moving thousands of them
    // between parents would cost more than it saves.
    auto& idle = idle_[it->second.prefab];
    // A copy despawned twice must not be handed out twice.
    if (std::find(idle.begin(), idle.end(), object->handle()) != idle.end()) return;
    object->SetActive(false);
    idle.push_back(object->handle());
}

std::size_t ObjectPool::IdleCount(const Prefab& prefab) const {
    auto it = idle_.find(&prefab);
    return it == idle_.end() ? 0 : it->second.size();
}

}  // namespace ty
