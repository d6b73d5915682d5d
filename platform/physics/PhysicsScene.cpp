#include "platform/physics/PhysicsScene.h"

#include <algorithm>
#include <string>

#include "platform/Assert.h"
#include "platform/World.h"

namespace ty {

// ---- PhysicsScene ----

PhysicsScene* PhysicsScene::Of(const World& world) {
    return world.FindObjectOfType<PhysicsScene>(true);
}

void PhysicsScene::Awake() {
    physics_ = std::make_unique<PhysicsWorld>(settings);
    // The callback captures this, so OnDestroy has to clear it before the component goes.
    world().physicsStep = [this](float dt) { Step(dt); };
    movedChannel_ = world().OpenMoveChannel();
}

void PhysicsScene::OnDestroy() {
    world().physicsStep = nullptr;
    world().CloseMoveChannel(movedChannel_);
    movedChannel_ = -1;
}

// Each body knows its slot in kinematic_, so adding and removing cost the same
// for ten bodies as for ten thousand (a board switching physics on touches all).
void PhysicsScene::Add(RigidBody* body) {
    // SetKinematic(true) on a body that is already kinematic comes here again; a second entry
    // would break the one slot per body.
    if (body->kinematicSlot_ != RigidBody::kNoSlot) return;
    body->kinematicSlot_ = static_cast<std::uint32_t>(kinematic_.size());
    kinematic_.push_back(body);
}

void PhysicsScene::Remove(RigidBody* body) {
    const std::uint32_t slot = body->kinematicSlot_;
    // DestroyBody calls this for static and dynamic bodies too, which are not listed.
    if (slot == RigidBody::kNoSlot || slot >= kinematic_.size() || kinematic_[slot] != body) return;
    // The last body fills the gap: removing A from [A, B, C] leaves [C, B]. When the body is
    // itself the last, it is given its own slot again, so kNoSlot must be written at the end.
    RigidBody* last = kinematic_.back();
    kinematic_[slot] = last;
    last->kinematicSlot_ = slot;
    kinematic_.pop_back();
    body->kinematicSlot_ = RigidBody::kNoSlot;
}

void PhysicsScene::Step(float dt) {
    // Objects move kinematic bodies (tweens, the board being placed); they
    // change at most once a frame, so the first step of a frame syncs them.
    if (syncedFrame_ != world().time().frame) {
        syncedFrame_ = world().time().frame;
        SyncMovedKinematic();
    }
    physics_->Step(dt);
    // Only dynamic bodies count as awake, so this does not overwrite the objects that kinematic
    // bodies follow.
    for (BodyHandle h : physics_->AwakeBodies()) {
        auto* b = reinterpret_cast<RigidBody*>(physics_->UserData(h));
        if (b) b->SyncToObject();
    }
    // Copy: a handler may create or destroy bodies.
    std::vector<ContactBegin> contacts(physics_->ContactsBegun().begin(),
                                       physics_->ContactsBegun().end());
    for (const ContactBegin& c : contacts) {
        // A handler run for an earlier contact may have destroyed this body; its handle's
        // generation then no longer matches.
        auto* a = physics_->IsAlive(c.a) ? reinterpret_cast<RigidBody*>(physics_->UserData(c.a))
                                         : nullptr;
        auto* b = physics_->IsAlive(c.b) ? reinterpret_cast<RigidBody*>(physics_->UserData(c.b))
                                         : nullptr;
        if (!a || !b) continue;
        ContactInfo toA{&b->object(), c.relativeSpeed, c.point};
        ContactInfo toB{&a->object(), c.relativeSpeed, c.point};
        // Both handles are taken before any handler runs, because a component of the first object
        // may destroy the second one.
        const ObjectHandle ha = a->object().handle();
        const ObjectHandle hb = b->object().handle();
        if (Object* oa = world().Resolve(ha); oa && !oa->destroyed()) {
            for (auto& comp : oa->components()) comp->OnContactBegin(toA);
        }
        if (Object* ob = world().Resolve(hb); ob && !ob->destroyed()) {
            for (auto& comp : ob->components()) comp->OnContactBegin(toB);
        }
    }
}

void PhysicsScene::SyncMovedKinematic() {
    if (kinematic_.empty()) return;
    if (movedChannel_ < 0) {
        // Every channel taken: fall back on asking each body.
        for (RigidBody* b : kinematic_) b->SyncFromObject();
        return;
    }
    world().TakeMoved(movedChannel_, moved_);
    // Raised before use, so that marks from earlier passes, and the initial 0 of a new body, do
    // not count as visited.
    ++syncPass_;
    for (Object* o : moved_) {
        if (!o->destroyed()) SyncSubtree(*o);
    }
}

// Children are walked as well, since moving a parent moves them in the world. A body that is not
// in the kinematic list is passed over, but the walk still goes on below it.
void PhysicsScene::SyncSubtree(Object& o) {
    for (const auto& c : o.components()) {
        auto* b = dynamic_cast<RigidBody*>(c.get());
        if (!b || b->kinematicSlot_ == RigidBody::kNoSlot) continue;
        // An object listed with one of its ancestors is reached twice.
        if (b->syncPass_ == syncPass_) return;
        b->syncPass_ = syncPass_;
        b->SyncFromObject();
    }
    for (Object* ch : o.children()) SyncSubtree(*ch);
}

std::optional<PhysicsRayHit> PhysicsScene::Raycast(Vec3 from, Vec3 direction, float maxDistance,
                                                   std::uint32_t layerMask) const {
    auto hit = physics_->Raycast(from, direction, maxDistance, layerMask);
    if (!hit) return std::nullopt;
    auto* b = reinterpret_cast<RigidBody*>(physics_->UserData(hit->body));
    // A nearest body without a component ends the query with no hit; nothing behind it is tried.
    if (!b) return std::nullopt;
    return PhysicsRayHit{b, &b->object(), hit->point, hit->normal, hit->distance};
}

// Static bodies are left out of the test, so a body sunk into the floor is not reported for that.
std::vector<RigidBody*> PhysicsScene::InterpenetratingBodies(float depth) const {
    std::vector<RigidBody*> out;
    for (BodyHandle h : physics_->InterpenetratingBodies(depth)) {
        if (auto* b = reinterpret_cast<RigidBody*>(physics_->UserData(h))) out.push_back(b);
    }
    return out;
}

// ---- RigidBody ----

void RigidBody::CreateBody() {
    if (handle_.valid()) return;
    scene_ = PhysicsScene::Of(world());
    if (!scene_ || !scene_->physics_) return;
    if (!kinematicKnown_) {
        kinematic_ = desc.kinematic;
        kinematicKnown_ = true;
    }
    const Pose pose{object().position(), object().rotation()};
    TY_FAIL_IF(!PhysicsWorld::WithinBounds(pose.position), world().log(),
               "\"" + object().name() + "\" lies outside the physics world's bounds (" +
                   std::to_string(static_cast<int>(kPhysicsWorldExtentMetres)) +
                   " m from the origin in each axis); it gets no body");
    const std::uint32_t layer = scene_->layers.Find(layerName).value_or(0);
    const auto user = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this));
    BoxBodyDesc d = desc;
    d.pose = pose;
    d.layer = layer;
    d.userData = user;
    d.kinematic = !isStatic && kinematic_;
    if (isStatic) d.mass = 0;
    handle_ = scene_->physics_->CreateBox(d);
    if (d.kinematic) scene_->Add(this);
    if (isStatic && handle_.valid()) scene_->statics_.push_back(this);
    syncedPoseVersion_ = object().worldPoseVersion();
}

void RigidBody::DestroyBody() {
    if (!handle_.valid() || !scene_ || !scene_->physics_) {
        handle_ = {};
        return;
    }
    scene_->Remove(this);
    if (isStatic) std::erase(scene_->statics_, this);
    scene_->physics_->Destroy(handle_);
    handle_ = {};
}

void RigidBody::OnEnable() {
    CreateBody();
}
void RigidBody::OnDisable() {
    DestroyBody();
}
void RigidBody::OnDestroy() {
    DestroyBody();
}

bool RigidBody::isKinematic() const {
    return kinematicKnown_ ? kinematic_ : desc.kinematic;
}

void RigidBody::SetKinematic(bool kinematic) {
    kinematic_ = kinematic;
    kinematicKnown_ = true;
    // Without a body the choice is only remembered, for CreateBody to use.
    if (!handle_.valid() || isStatic) return;
    if (kinematic) {
        // Take the body where the object now stands before freezing it.
        scene_->physics_->SetKinematic(handle_, true);
        syncedPoseVersion_ = object().worldPoseVersion();
        scene_->Add(this);
    } else {
        // Moves made since the last sync must reach the body while it is still kinematic; once it
        // is simulated, SyncToObject would overwrite them.
        SyncFromObject();
        scene_->Remove(this);
        // A body parked at rest turns dynamic asleep and stays put until something wakes it.
        scene_->physics_->SetKinematic(handle_, false);
    }
}

Vec3 RigidBody::velocity() const {
    return handle_.valid() ? scene_->physics_->GetVelocity(handle_) : Vec3{};
}

Vec3 RigidBody::angularVelocity() const {
    return handle_.valid() ? scene_->physics_->GetAngularVelocity(handle_) : Vec3{};
}

void RigidBody::SetVelocity(Vec3 v) {
    // PhysicsWorld wakes a sleeping dynamic body for this and ignores the call for a kinematic or
    // static one.
    if (handle_.valid()) scene_->physics_->SetVelocity(handle_, v);
}

void RigidBody::SetAngularVelocity(Vec3 w) {
    if (handle_.valid()) scene_->physics_->SetAngularVelocity(handle_, w);
}

void RigidBody::AddRelativeImpulse(Vec3 impulse) {
    // The impulse is turned into world axes and applied at the centre, so it adds no spin. For a
    // body turned 90 degrees about +y, (0, 0, 1) pushes along world +x.
    if (handle_.valid()) scene_->physics_->ApplyImpulseLocal(handle_, impulse);
}

void RigidBody::SyncFromObject() {
    if (!handle_.valid()) return;
    const std::uint64_t v = object().worldPoseVersion();
    // SetPose also wakes sleeping bodies around a kinematic one, so an unmoved object must not get
    // that far.
    if (v == syncedPoseVersion_) return;
    syncedPoseVersion_ = v;
    scene_->physics_->SetPose(handle_, Pose{object().position(), object().rotation()});
}

void RigidBody::SyncToObject() {
    if (!handle_.valid()) return;
    const Pose p = scene_->physics_->GetPose(handle_);
    object().SetPositionAndRotation(p.position, p.rotation);
    // Writing the pose counts as a move of the object; noting the new version keeps SyncFromObject
    // from sending the same pose back.
    syncedPoseVersion_ = object().worldPoseVersion();
}

}  // namespace ty
