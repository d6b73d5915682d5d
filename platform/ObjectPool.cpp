#include "platform/ObjectPool.h"

#include "platform/Assert.h"
#include "platform/World.h"

namespace ty {

Object* ObjectPool::Spawn(const Prefab& prefab, Vec3 position, Quat rotation, Object* parent) {
    Template& entry = templates_[&prefab];
    auto& idle = entry.idle;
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
    const std::uint32_t slot = o->handle().index;
    if (slot >= origin_.size()) origin_.resize(slot + 1);
    origin_[slot] = Origin{o->handle(), &prefab};
    ++entry.created;
    ++created_;
    return o;
}

const Prefab* ObjectPool::TemplateOf(const Object& object) const {
    const std::uint32_t slot = object.handle().index;
    return slot < origin_.size() && origin_[slot].handle == object.handle() ? origin_[slot].prefab
                                                                            : nullptr;
}

bool ObjectPool::IdleCopiesAreHeld() const {
    for (const auto& [prefab, entry] : templates_) {
        const Object* holder = world_.Resolve(entry.holder);
        for (const ObjectHandle h : entry.idle) {
            const Object* copy = world_.Resolve(h);
            if (!copy) continue;  // destroyed with a parent; the pool skips it when spawning
            if (copy->destroyed()) continue;
            if (!holder || copy->parent() != holder || TemplateOf(*copy) != prefab) return false;
        }
    }
    return true;
}

bool ObjectPool::IsCopy(const Object& object) const {
    return TemplateOf(object) != nullptr;
}

Object* ObjectPool::IdleHolder(const Prefab& prefab, Template& entry) {
    Object* root = world_.Resolve(root_);
    if (!root || root->destroyed()) {
        root = world_.CreateObject("ObjectPool");
        root->SetActive(false);
        root_ = root->handle();
    }
    Object* holder = world_.Resolve(entry.holder);
    if (!holder || holder->destroyed() || holder->parent() != root) {
        holder = world_.CreateObject(prefab.name, root);
        entry.holder = holder->handle();
    }
    return holder;
}

void ObjectPool::Despawn(Object* object) {
    if (!object || object->destroyed()) return;
    // Its handle would name another object of this world.
    TY_FAIL_IF(&object->world() != &world_, world_.log(),
               "take a copy back through the pool of its own world; it stays where it is");
    const Prefab* prefab = TemplateOf(*object);
    if (!prefab) {
        world_.Destroy(object);
        return;
    }
    Template& entry = templates_[prefab];
    Object* holder = IdleHolder(*prefab, entry);
    // A copy despawned twice must not be handed out twice.
    if (object->parent() == holder) return;
    // Deactivated where it was used, so its components see the change; then
    // parked. The holder hands its copies out last in, first out, so both
    // moves happen at the back of its children.
    object->SetActive(false);
    object->SetParent(holder, false);
    entry.idle.push_back(object->handle());
}

void ObjectPool::DespawnDescendants(Object& root) {
    // A copy goes back whole; copies nested in it go with it. The list is
    // copied, and walked from the back, because each copy leaves it.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const std::vector<Object*> children = root.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Object* child = *it;
        if (child->destroyed()) continue;
        if (IsCopy(*child)) {
            Despawn(child);
        } else {
            DespawnDescendants(*child);
        }
    }
}

std::size_t ObjectPool::IdleCount(const Prefab& prefab) const {
    auto it = templates_.find(&prefab);
    return it == templates_.end() ? 0 : it->second.idle.size();
}

std::size_t ObjectPool::CreatedCount(const Prefab& prefab) const {
    auto it = templates_.find(&prefab);
    return it == templates_.end() ? 0 : it->second.created;
}

}  // namespace ty
