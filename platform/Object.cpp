/*
 * Maintains a tree of objects that store their pose relative to their parent and work out world
 * values by walking up parent_ on demand, with nothing cached. Pose setters convert world values
 * to local ones and end in NoteMoved, which raises the version and may tell the world. Changes of
 * activity, by flag or by parent, are found by comparing activeInHierarchy before and after, and
 * PropagateActive then carries them to components and children.
 */
#include "platform/Object.h"

#include <algorithm>
#include <iterator>

#include "platform/Assert.h"
#include "platform/Component.h"
#include "platform/World.h"

namespace ty {

Object::Object(World& world, std::string name, ObjectHandle handle)
    : world_(world), name_(&world.InternName(std::move(name))), handle_(handle) {}

void Object::SetName(std::string name) {
    name_ = &world_.InternName(std::move(name));
}

Object::~Object() = default;

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_) {
        if (!o->active_) return false;
    }
    return true;
}

void Object::SetActive(bool active) {
    if (active_ == active) return;
    // Under an inactive ancestor both readings are false, so flipping the flag there changes no
    // component.
    const bool wasActive = activeInHierarchy();
    active_ = active;
    const bool isActive = activeInHierarchy();
    if (wasActive != isActive) PropagateActive(isActive);
}

void Object::PropagateActive(bool becameActive) {
    // Only the objects whose own flag is set change state with an ancestor.
    for (auto& c : components_) {
        if (c->destroyed_) continue;
        if (becameActive) {
            // Waking comes before enabling.
            world_.WakeComponent(c.get());
            world_.EnableComponent(c.get());
        } else {
            world_.DisableComponent(c.get());
        }
    }
    for (Object* ch : children_) {
        // A child whose own flag is off was inactive before and stays so, which ends the descent
        // for its whole subtree.
        if (ch->active_) ch->PropagateActive(becameActive);
    }
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    TY_FAIL_IF(parent && &parent->world_ != &world_, world_.log(),
               "parent an object only under an object of its own world; it keeps its parent");
    // A cycle would leave the walks up parent_ without an end.
    TY_FAIL_IF(parent && (parent == this || parent->IsDescendantOf(this)), world_.log(),
               "an object cannot go under itself or its own descendant; it keeps its parent");
    Vec3 wp;
    Quat wr;
    Vec3 ws;
    // The world pose depends on the old parent chain, so it is read before parent_ changes.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    const bool wasActive = activeInHierarchy();
    if (parent_) {
        // Searched from the back: objects are mostly moved last in, first out
        // (pooled copies), which keeps a whole board's move linear.
        auto& siblings = parent_->children_;
        auto it = std::find(siblings.rbegin(), siblings.rend(), this);
        // A reverse iterator's base() lies one element past the one it refers to, hence the next:
        // for the last of three children, next(it).base() is index 2.
        if (it != siblings.rend()) siblings.erase(std::next(it).base());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    NoteMoved();
    // Under an object being destroyed, the object goes with it; otherwise it
    // would outlive its parent's memory.
    if (parent_ && parent_->destroyed_ && !destroyed_) world_.CollectDestroy(this);
    if (worldPositionStays) {
        SetPositionAndRotation(wp, wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        // World scale 6 under a parent of scale 2 gives local scale 3. On an axis where the
        // parent's scale is zero, the world scale is stored undivided.
        localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    const bool isActive = activeInHierarchy();
    if (wasActive != isActive) PropagateActive(isActive);
}

void Object::DetachChildren() {
    // The list is moved out first, while each child still points here, so its world pose can be
    // read before parent_ is cleared.
    std::vector<Object*> kids = std::move(children_);
    children_.clear();
    for (Object* ch : kids) {
        Vec3 wp = ch->position();
        Quat wr = ch->rotation();
        ch->parent_ = nullptr;
        ch->SetPositionAndRotation(wp, wr);
        ch->NoteMoved();
    }
}

// Depth first: a child's whole subtree is searched before its next sibling. Skipping a destroyed
// or inactive child skips everything below it, and this object's own name is not tested.
Object* Object::FindDescendant(std::string_view name, bool includeInactive) const {
    for (Object* ch : children_) {
        if (ch->destroyed_) continue;
        if (!includeInactive && !ch->active_) continue;
        if (*ch->name_ == name) return ch;
        if (Object* d = ch->FindDescendant(name, includeInactive)) return d;
    }
    return nullptr;
}

bool Object::IsDescendantOf(const Object* ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_) {
        if (o == ancestor) return true;
    }
    return false;
}

Vec3 Object::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Object::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vec3 Object::lossyScale() const {
    return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Object::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    NoteMoved();
}

void Object::SetRotation(Quat world) {
    // The conjugate is the inverse only for a unit rotation; normalizing keeps rounding errors
    // from building up in the stored value.
    localRotation_ = parent_ ? Normalize(Conjugate(parent_->rotation()) * world) : world;
    NoteMoved();
}

void Object::SetPositionAndRotation(Vec3 world, Quat rotation) {
    SetPosition(world);
    SetRotation(rotation);
}

void Object::NoteMoved() {
    ++poseVersion_;
    // The version rises on each call, but the world is called only while this object's marks
    // differ from the open channels.
    if (movedMarks_ != world_.moveChannelsOpen_) world_.NoteMoved(*this);
}

Vec3 Object::TransformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + Rotate(localRotation_, Scale(localScale_, local));
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint from the root down: subtract position, rotate back, divide by scale. For
// an unrotated root at x = 10 with scale 2, world x = 14 becomes 4, then 2. A zero scale axis is
// left undivided.
Vec3 Object::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 q = Rotate(Conjugate(localRotation_), p - localPosition_);
    return {localScale_.x != 0 ? q.x / localScale_.x : q.x,
            localScale_.y != 0 ? q.y / localScale_.y : q.y,
            localScale_.z != 0 ? q.z / localScale_.z : q.z};
}

void Object::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    // Closer than about 1e-6 there is no usable direction, so the rotation stays.
    if (Dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Object::AttachComponent(std::unique_ptr<Component> c, std::type_index type) {
    Component* raw = c.get();
    // The owner is set before Register receives the component. The raw pointer stays valid after
    // the move, since only ownership changes hands.
    raw->object_ = this;
    // An object holds a few components and a board holds many objects: the
    // list grows one at a time rather than doubling, so none of it lies unused.
    components_.reserve(components_.size() + 1);
    components_.push_back(std::move(c));
    world_.Register(raw, type);
}

}  // namespace ty
