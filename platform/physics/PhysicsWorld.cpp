#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>

#include "platform/physics/BodyParking.h"
#include "platform/physics/HalfSpace.h"
#include "platform/physics/Interpenetration.h"

namespace ty {

namespace {

// Bullet's default aligned allocator pads every block by its alignment and a
// pointer, which turns the idle tree's 56-byte nodes (two per parked body)
// into 96-byte heap chunks. malloc aligns to 16 already: Bullet's blocks are
// taken from it directly, and from aligned_alloc when they need more.
void* BulletAlloc(std::size_t size, int alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    if (align <= alignof(std::max_align_t)) return std::malloc(size);
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

void BulletFree(void* block) {
    std::free(block);
}

// Set while the program starts, before any Bullet object exists: a block must
// be freed by the allocator that made it.
[[maybe_unused]] const bool kBulletAllocatorSet = [] {
    btAlignedAllocSetCustomAligned(BulletAlloc, BulletFree);
    return true;
}();

}  // namespace

// ---- PhysicsLayers ----

PhysicsLayers::PhysicsLayers() {
    names_.push_back("Default");
}

std::optional<uint32_t> PhysicsLayers::Register(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (auto found = Find(name)) return found;
    if (names_.size() >= 32) return std::nullopt;
    names_.emplace_back(name);
    return static_cast<uint32_t>(names_.size() - 1);
}

std::optional<uint32_t> PhysicsLayers::Find(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<uint32_t>(i);
    return std::nullopt;
}

uint32_t PhysicsLayers::Mask(std::string_view name) const {
    auto index = Find(name);
    return index ? (1u << *index) : 0u;
}

std::string_view PhysicsLayers::Name(uint32_t index) const {
    return index < names_.size() ? std::string_view(names_[index]) : std::string_view();
}

// ---- PhysicsWorld ----

namespace {

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

enum class Kind { Static, Kinematic, Dynamic };

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

// Bullet's pair cache, counting the pairs of each dynamic body with other dynamic bodies
// and refusing new ones past kMaxContactPairsPerBody. Pairs with a static or kinematic body
// (the floor under every domino) are neither counted nor limited. Counted by the cache's
// size around each change, so a pair that already exists or is not there is never counted
// twice.
class LimitedPairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
        const bool counted = Counted(a, b);
        if (counted && (Pairs(a) >= kMaxContactPairsPerBody || Pairs(b) >= kMaxContactPairsPerBody))
            return findPair(a, b);
        const int before = getNumOverlappingPairs();
        btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
        if (counted && getNumOverlappingPairs() > before) Change(a, b, 1);
        return pair;
    }

    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                btDispatcher* dispatcher) override {
        const int before = getNumOverlappingPairs();
        void* info = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
        if (Counted(a, b) && getNumOverlappingPairs() < before) Change(a, b, -1);
        return info;
    }

    int DynamicPairs() const { return dynamicPairs_; }

private:
    static bool Dynamic(const btBroadphaseProxy* p) {
        return p->m_collisionFilterGroup == int(btBroadphaseProxy::DefaultFilter);
    }
    static bool Counted(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
        return Dynamic(a) && Dynamic(b);
    }
    static size_t Slot(const btBroadphaseProxy* p) {
        return size_t(static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex());
    }
    int Pairs(const btBroadphaseProxy* p) const {
        const size_t slot = Slot(p);
        return slot < pairs_.size() ? pairs_[slot] : 0;
    }
    void Change(const btBroadphaseProxy* a, const btBroadphaseProxy* b, int by) {
        const size_t needed = std::max(Slot(a), Slot(b)) + 1;
        if (pairs_.size() < needed) pairs_.resize(needed, 0);
        pairs_[Slot(a)] += by;
        pairs_[Slot(b)] += by;
        dynamicPairs_ += by;
    }

    std::vector<int> pairs_;  // by slot
    int dynamicPairs_ = 0;
};

}  // namespace

struct PhysicsWorld::Impl {
    // A body's Bullet object exists while the body is simulated or moving. A parked body
    // that stands still (kinematic, or asleep: a standing or a frozen domino) keeps only
    // its pose, what it is made of and its sleep state: the Bullet object is most of a
    // body's memory, and it is made again, as it was, when the body comes back.
    struct Body {
        std::unique_ptr<btRigidBody> rb;  // null while parked and still
        btCollisionShape* shape = nullptr;
        btTransform rest = btTransform::getIdentity();  // of the centre, while rb is null
        int restActivation = ACTIVE_TAG;  // Bullet's activation state and timer, kept too
        float restDeactivation = 0;
        float friction = 0, rollingFriction = 0, restitution = 0;
        float linearDamping = 0, angularDamping = 0;
        Vec3 halfExtents;
        Vec3 shapeOffset;
        float mass = 0;
        Kind kind = Kind::Static;
        uint32_t layer = 0;
        uint32_t generation = 0;
        int worldIndex = -1;  // index in inWorld while in the Bullet world
        // The flags side by side, so that the record (one per body) has no holes.
        bool halfSpace = false;
        bool alive = false;
        uint64_t userData = 0;
        std::vector<uint32_t> touching;  // slots of the bodies in contact with this one
    };

    explicit Impl(const PhysicsSettings& s)
        : dispatcher(&config),
          broadphase(&pairCache),
          world(&dispatcher, &broadphase, &solver, &config),
          settings(s),
          parking(s.wakeMargin, Length(s.gravity)) {
        // Bullet reads the breaking threshold and AABB padding from a global. It is written
        // only when it changes: a world made with the settings of those already stepping
        // (play's fall beside the check's on its thread) leaves it alone.
        if (gContactBreakingThreshold != s.contactBreakingThreshold)
            gContactBreakingThreshold = s.contactBreakingThreshold;
        dispatcher.setDispatcherFlags(
            dispatcher.getDispatcherFlags() &
            ~btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD);
        RegisterHalfSpaceCollisions(dispatcher);
        world.setGravity(ToBt(s.gravity));
        world.setForceUpdateAllAabbs(false);
        btContactSolverInfo& info = world.getSolverInfo();
        info.m_numIterations = std::max(1, s.solverIterations);
        info.m_splitImpulse = s.splitImpulse ? 1 : 0;
        info.m_splitImpulsePenetrationThreshold = s.splitImpulsePenetrationThreshold;
        info.m_erp = s.erp;
        info.m_erp2 = s.splitImpulseErp;
    }

    ~Impl() {
        // The Bullet world touches its objects when it is destroyed: take them out first.
        while (!inWorld.empty()) RemoveFromWorld(inWorld.back());
    }

    Body* Get(BodyHandle h) {
        if (h.index >= bodies.size()) return nullptr;
        Body& b = bodies[h.index];
        return (b.alive && b.generation == h.generation) ? &b : nullptr;
    }
    const Body* Get(BodyHandle h) const { return const_cast<Impl*>(this)->Get(h); }
    BodyHandle HandleOf(uint32_t slot) const { return {slot, bodies[slot].generation}; }

    btCollisionShape* ShapeFor(Vec3 halfExtents, bool halfSpace) {
        for (size_t i = 0; i < shapes.size(); ++i)
            if (shapeKeys[i].halfExtents == halfExtents && shapeKeys[i].halfSpace == halfSpace)
                return shapes[i].get();
        shapeKeys.push_back({halfExtents, halfSpace});
        const float margin =
            std::min(settings.collisionMargin,
                     0.5f * std::min({halfExtents.x, halfExtents.y, halfExtents.z}));
        if (halfSpace) {
            shapes.push_back(std::make_unique<HalfSpaceShape>(ToBt(halfExtents), margin));
        } else {
            shapes.push_back(std::make_unique<btBoxShape>(ToBt(halfExtents)));
            shapes.back()->setMargin(margin);
        }
        return shapes.back().get();
    }

    // The centre's transform for a pose, in the frame whose origin lies at `frame` in the
    // room (the room's own for a parked body, Bullet's for one in the world).
    btTransform ComTransform(const Body& b, Pose pose, const btVector3& frame) const {
        btQuaternion q = ToBt(Normalize(pose.rotation));
        btTransform t(q, ToBt(pose.position) - frame);
        t.setOrigin(t.getOrigin() + t.getBasis() * ToBt(b.shapeOffset));
        return t;
    }
    btTransform ComTransform(const Body& b, Pose pose) const {
        return ComTransform(b, pose, btVector3(0, 0, 0));
    }

    // Bullet works in single precision around its own origin, which follows the awake
    // bodies (FollowAwake): a float's step at 2 km (0.12 mm) is the size of the contact
    // margin, and a slowly tipping domino's motion in a step is smaller still.
    btTransform ToRoom(const btTransform& t) const {
        if (bulletOrigin.isZero()) return t;
        return btTransform(t.getBasis(), t.getOrigin() + bulletOrigin);
    }
    btVector3 ToRoom(const btVector3& p) const {
        return bulletOrigin.isZero() ? p : p + bulletOrigin;
    }
    btDbvtVolume ToRoom(const btDbvtVolume& v) const {
        if (bulletOrigin.isZero()) return v;
        return btDbvtVolume::FromMM(v.Mins() + bulletOrigin, v.Maxs() + bulletOrigin);
    }

    // The centre's transform in the room.
    btTransform Transform(const Body& b) const {
        return b.rb ? ToRoom(b.rb->getWorldTransform()) : b.rest;
    }

    Pose OriginPose(const Body& b) const {
        const btTransform& t = b.rb ? b.rb->getWorldTransform() : b.rest;
        btVector3 origin = t.getOrigin() - t.getBasis() * ToBt(b.shapeOffset);
        if (b.rb && !bulletOrigin.isZero()) origin += bulletOrigin;
        return {FromBt(origin), FromBt(t.getRotation())};
    }

    bool IsAwakeInWorld(const Body& b) const {
        return b.kind == Kind::Dynamic && b.worldIndex >= 0 && b.rb->isActive();
    }

    btDbvtVolume Reach(const Body& b, float dt) const {
        if (!b.rb) return parking.StillReach(*b.shape, Transform(b));
        return ToRoom(parking.Reach(*b.rb, Length(b.halfExtents), b.kind == Kind::Dynamic, dt));
    }

    // Makes the body's Bullet object, as it was when it was let go.
    void Materialize(uint32_t slot) {
        Body& b = bodies[slot];
        if (b.rb) return;
        btVector3 inertia(0, 0, 0);
        const float mass = b.kind == Kind::Dynamic ? b.mass : 0.0f;
        if (mass > 0) b.shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape, inertia);
        info.m_startWorldTransform = b.rest;
        info.m_startWorldTransform.setOrigin(b.rest.getOrigin() - bulletOrigin);
        info.m_friction = b.friction;
        info.m_rollingFriction = b.rollingFriction;
        info.m_restitution = b.restitution;
        info.m_linearDamping = b.linearDamping;
        info.m_angularDamping = b.angularDamping;
        info.m_linearSleepingThreshold = settings.linearSleepThreshold;
        info.m_angularSleepingThreshold = settings.angularSleepThreshold;
        b.rb = std::make_unique<btRigidBody>(info);
        b.rb->setUserIndex(int(slot));
        if (b.kind == Kind::Kinematic)
            b.rb->setCollisionFlags(b.rb->getCollisionFlags() |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
        b.rb->forceActivationState(b.restActivation);
        b.rb->setDeactivationTime(b.restDeactivation);
    }

    // Lets a parked body's Bullet object go once it has no velocity to keep (Bullet stops
    // a body that falls asleep).
    void Dematerialize(uint32_t slot) {
        Body& b = bodies[slot];
        if (!b.rb || b.worldIndex >= 0) return;
        const btVector3 zero(0, 0, 0);
        if (b.rb->getLinearVelocity() != zero || b.rb->getAngularVelocity() != zero) return;
        b.rest = ToRoom(b.rb->getWorldTransform());
        b.restActivation = b.rb->getActivationState();
        b.restDeactivation = b.rb->getDeactivationTime();
        b.rb.reset();
    }

    void AddToWorld(uint32_t slot) {
        Materialize(slot);
        Body& b = bodies[slot];
        bool dynamic = b.kind == Kind::Dynamic;
        int group =
            dynamic ? int(btBroadphaseProxy::DefaultFilter) : int(btBroadphaseProxy::StaticFilter);
        int mask = dynamic ? int(btBroadphaseProxy::AllFilter)
                           : int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        world.addRigidBody(b.rb.get(), group, mask);
        b.worldIndex = int(inWorld.size());
        inWorld.push_back(slot);
    }

    void RemoveFromWorld(uint32_t slot) {
        Body& b = bodies[slot];
        world.removeRigidBody(b.rb.get());
        uint32_t last = inWorld.back();
        inWorld[size_t(b.worldIndex)] = last;
        bodies[last].worldIndex = b.worldIndex;
        inWorld.pop_back();
        b.worldIndex = -1;
    }

    void Park(uint32_t slot) {
        if (bodies[slot].worldIndex >= 0) RemoveFromWorld(slot);
        parking.Park(slot, Reach(bodies[slot], 0));
        Dematerialize(slot);
    }

    void Unpark(uint32_t slot) {
        parking.Release(slot);
        AddToWorld(slot);
    }

    void Wake(uint32_t slot) {
        Body& b = bodies[slot];
        if (b.kind != Kind::Dynamic) return;
        if (parking.IsParked(slot)) Unpark(slot);
        b.rb->activate(true);
    }

    // Re-enters the body so Bullet sees its new kind (collision filter, island rules).
    void Reinsert(uint32_t slot) {
        RemoveFromWorld(slot);
        AddToWorld(slot);
    }

    // Wakes the sleeping dynamic bodies that a kinematic body's new place overlaps.
    void WakeSleepersAround(uint32_t slot) {
        parking.Overlapping(Reach(bodies[slot], 0), scratch);
        for (uint32_t other : scratch)
            if (bodies[other].kind == Kind::Dynamic) Wake(other);
    }

    // Pairs in contact are kept in the lists of their moving (not static) bodies only: the
    // floor touches every domino that stands or lies on it, and a list of its own would be
    // searched for each of them. A moving body's list holds its few neighbours.
    bool Touching(uint32_t a, uint32_t b) const {
        if (bodies[a].kind == Kind::Static) std::swap(a, b);
        if (bodies[b].kind != Kind::Static && bodies[b].touching.size() < bodies[a].touching.size())
            std::swap(a, b);
        const auto& list = bodies[a].touching;
        return std::find(list.begin(), list.end(), b) != list.end();
    }
    void AddTouch(uint32_t a, uint32_t b) {
        if (bodies[a].kind != Kind::Static) bodies[a].touching.push_back(b);
        if (bodies[b].kind != Kind::Static) bodies[b].touching.push_back(a);
    }
    static void Drop(std::vector<uint32_t>& list, uint32_t x) {
        auto it = std::find(list.begin(), list.end(), x);
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    }
    void RemoveTouch(uint32_t a, uint32_t b) {
        Drop(bodies[a].touching, b);
        Drop(bodies[b].touching, a);
    }
    // Forgets every pair of a body that is going away. A static body keeps no list, so its
    // partners are found among all bodies; static bodies are few and seldom destroyed.
    void ForgetTouches(uint32_t slot) {
        Body& b = bodies[slot];
        if (b.kind == Kind::Static) {
            for (Body& other : bodies)
                if (other.alive) Drop(other.touching, slot);
            return;
        }
        for (uint32_t other : b.touching) Drop(bodies[other].touching, slot);
        b.touching.clear();
    }

    // Moves Bullet's origin to the awake bodies once their mean lies more than
    // kFollowDistance from it along an axis, by whole metres (so that the origin's place
    // in the room is exact), shifting the bodies that have a Bullet object by as much.
    void FollowAwake() {
        btVector3 sum(0, 0, 0);
        int count = 0;
        for (uint32_t slot : inWorld) {
            if (!IsAwakeInWorld(bodies[slot])) continue;
            sum += bodies[slot].rb->getWorldTransform().getOrigin();
            ++count;
        }
        if (count == 0) return;
        const btVector3 mean = sum / btScalar(count);
        if (std::fabs(mean.x()) <= kFollowDistance && std::fabs(mean.y()) <= kFollowDistance &&
            std::fabs(mean.z()) <= kFollowDistance)
            return;
        const btVector3 shift(std::round(mean.x()), std::round(mean.y()), std::round(mean.z()));
        bulletOrigin += shift;
        // Every Bullet object, also those of parked bodies that still move (rare): a pass
        // over the records each time the front has come this far is cheap.
        for (Body& b : bodies) {
            if (!b.alive || !b.rb) continue;
            btRigidBody* rb = b.rb.get();
            btTransform t = rb->getWorldTransform();
            t.setOrigin(t.getOrigin() - shift);
            rb->setWorldTransform(t);
            btTransform i = rb->getInterpolationWorldTransform();
            i.setOrigin(i.getOrigin() - shift);
            rb->setInterpolationWorldTransform(i);
            if (b.worldIndex >= 0) world.updateSingleAabb(rb);
        }
    }
    static constexpr float kFollowDistance = 64.0f;  // a float's step there: 7.6 µm

    // ---- the three phases of a step ----

    // 1. Brings back every parked body that an awake body may reach during the step, and
    // what those in turn rest on; wakes the dynamic ones. Leaves the awake bodies in
    // `awake` and returns how many there are.
    int BringBackReachable(float dt) {
        awake.clear();
        for (uint32_t slot : inWorld)
            if (IsAwakeInWorld(bodies[slot])) awake.push_back(slot);
        for (size_t i = 0; i < awake.size(); ++i) {
            parking.Overlapping(Reach(bodies[awake[i]], dt), scratch);
            for (uint32_t other : scratch) {
                if (!parking.IsParked(other)) continue;
                Unpark(other);
                Body& o = bodies[other];
                if (o.kind == Kind::Dynamic) {
                    o.rb->activate(true);
                    awake.push_back(other);  // it may in turn rest on parked bodies
                }
            }
        }
        return int(awake.size());
    }

    // Bullet's step of the bodies in the world, in settings.subSteps parts, with their
    // velocities kept for the contacts' relative speeds.
    void Simulate(float dt) {
        velocityBeforeStep.resize(inWorld.size());
        for (size_t i = 0; i < inWorld.size(); ++i)
            velocityBeforeStep[i] = bodies[inWorld[i]].rb->getLinearVelocity();
        const int parts = std::clamp(settings.subSteps, 1, kMaxSubSteps);
        const float part = dt / static_cast<float>(parts);
        for (int i = 0; i < parts; ++i) world.stepSimulation(part, 0, part);
    }

    // 2. Reports the pairs that touch now and did not before, and forgets the pairs of the
    // bodies that moved that touch no longer.
    void CollectContactsBegun(std::vector<ContactBegin>& begun) {
        seenPairs.clear();
        int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            int points = manifold->getNumContacts();
            if (points == 0) continue;
            uint32_t a = uint32_t(manifold->getBody0()->getUserIndex());
            uint32_t b = uint32_t(manifold->getBody1()->getUserIndex());
            seenPairs.push_back(PairKey(a, b));
            if (Touching(a, b)) continue;
            AddTouch(a, b);
            btVector3 sum(0, 0, 0);
            for (int p = 0; p < points; ++p) {
                const btManifoldPoint& pt = manifold->getContactPoint(p);
                sum += (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            }
            Vec3 relative = FromBt(velocityBeforeStep[size_t(bodies[a].worldIndex)] -
                                   velocityBeforeStep[size_t(bodies[b].worldIndex)]);
            begun.push_back({HandleOf(a), HandleOf(b), Length(relative),
                             FromBt(ToRoom(sum / btScalar(points)))});
        }
        // Only bodies that moved can have stopped touching.
        std::sort(seenPairs.begin(), seenPairs.end());
        for (uint32_t slot : awake) {
            auto& list = bodies[slot].touching;
            for (size_t k = list.size(); k-- > 0;) {
                if (k >= list.size()) continue;
                if (!std::binary_search(seenPairs.begin(), seenPairs.end(), PairKey(slot, list[k])))
                    RemoveTouch(slot, list[k]);
            }
        }
    }

    // 3. Parks the bodies that cannot move and that no awake body can reach in the next
    // step, each tested against the tree of the awake bodies' reach.
    void ParkUnreachable(float dt) {
        // Idle bodies in the world, last first: parking one moves the last body into its
        // place, which has then been visited already.
        idle.clear();
        for (size_t i = inWorld.size(); i-- > 0;) {
            const Body& b = bodies[inWorld[i]];
            if (b.kind != Kind::Static && !IsAwakeInWorld(b)) idle.push_back(inWorld[i]);
        }
        if (idle.empty()) return;
        awake.clear();
        awakeVolumes.clear();
        for (uint32_t slot : inWorld) {
            if (!IsAwakeInWorld(bodies[slot])) continue;
            awake.push_back(slot);
            awakeVolumes.push_back(Reach(bodies[slot], dt));
        }
        parking.SetAwakeReach(awake, awakeVolumes);
        for (uint32_t slot : idle)
            if (!parking.WithinAwakeReach(Reach(bodies[slot], 0))) Park(slot);
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    LimitedPairCache pairCache;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btVector3 bulletOrigin{0, 0, 0};  // where Bullet's origin lies in the room
    PhysicsSettings settings;
    struct ShapeKey {
        Vec3 halfExtents;
        bool halfSpace = false;
    };
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<ShapeKey> shapeKeys;  // what was asked for shapes[i]
    BodyParking parking;
    std::vector<Body> bodies;
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> inWorld;
    std::vector<uint32_t> scratch;
    std::vector<uint32_t> awake;  // the awake bodies of the phase at work
    std::vector<uint32_t> idle;   // phase 3's bodies that may be parked
    std::vector<btDbvtVolume> awakeVolumes;
    std::vector<uint64_t> seenPairs;
    std::vector<btVector3> velocityBeforeStep;  // by place in inWorld, of the last step
};

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : impl_(std::make_unique<Impl>(settings)), settings_(settings) {}

PhysicsWorld::~PhysicsWorld() = default;

bool PhysicsWorld::WithinBounds(Vec3 p) {
    const float limit = kPhysicsWorldExtentMetres;
    return std::fabs(p.x) <= limit && std::fabs(p.y) <= limit && std::fabs(p.z) <= limit;
}

BodyHandle PhysicsWorld::CreateBox(const BoxBodyDesc& desc) {
    Vec3 h = desc.halfExtents;
    if (!WithinBounds(h) || h.x <= 0 || h.y <= 0 || h.z <= 0) return {};
    if (!WithinBounds(desc.shapeOffset) || !WithinBounds(desc.pose.position)) return {};
    if (desc.layer > 31 || !(desc.mass >= 0) || !std::isfinite(desc.mass)) return {};
    if (Norm(desc.pose.rotation) < 1e-6f) return {};

    Kind kind = desc.kinematic ? Kind::Kinematic : (desc.mass > 0 ? Kind::Dynamic : Kind::Static);
    if (desc.halfSpace && kind != Kind::Static) return {};
    uint32_t slot;
    if (!impl_->freeSlots.empty()) {
        slot = impl_->freeSlots.back();
        impl_->freeSlots.pop_back();
    } else {
        slot = uint32_t(impl_->bodies.size());
        impl_->bodies.emplace_back();
    }
    auto& b = impl_->bodies[slot];
    b.halfExtents = h;
    b.halfSpace = desc.halfSpace;
    b.shapeOffset = desc.shapeOffset;
    b.mass = desc.mass;
    b.kind = kind;
    b.layer = desc.layer;
    b.userData = desc.userData;
    b.alive = true;
    b.touching.clear();
    b.shape = impl_->ShapeFor(h, desc.halfSpace);
    b.friction = desc.friction;
    b.rollingFriction = desc.rollingFriction;
    b.restitution = desc.restitution;
    b.linearDamping = desc.linearDamping;
    b.angularDamping = desc.angularDamping;
    b.restActivation = ACTIVE_TAG;
    b.restDeactivation = 0;
    b.rest = impl_->ComTransform(b, desc.pose);
    // A kinematic body starts parked, without its Bullet object.
    if (kind != Kind::Kinematic) impl_->Materialize(slot);

    switch (kind) {
        case Kind::Static:
            impl_->AddToWorld(slot);
            break;
        case Kind::Kinematic:
            impl_->Park(slot);
            break;
        case Kind::Dynamic:
            if (desc.startAsleep) {
                b.rb->forceActivationState(ISLAND_SLEEPING);
                impl_->Park(slot);
            } else {
                impl_->AddToWorld(slot);
                b.rb->activate(true);
            }
            break;
    }
    ++aliveCount_;
    return impl_->HandleOf(slot);
}

BodyHandle PhysicsWorld::CreateStaticBox(Vec3 halfExtents, Pose pose, uint32_t layer,
                                         float friction, uint64_t userData) {
    BoxBodyDesc desc;
    desc.halfExtents = halfExtents;
    desc.pose = pose;
    desc.layer = layer;
    desc.friction = friction;
    desc.userData = userData;
    return CreateBox(desc);
}

void PhysicsWorld::Destroy(BodyHandle h) {
    auto* b = impl_->Get(h);
    if (!b) return;
    uint32_t slot = h.index;
    if (b->worldIndex >= 0) impl_->RemoveFromWorld(slot);
    if (impl_->parking.IsParked(slot)) impl_->parking.Release(slot);
    impl_->ForgetTouches(slot);
    b->rb.reset();
    b->alive = false;
    ++b->generation;
    impl_->freeSlots.push_back(slot);
    --aliveCount_;
}

bool PhysicsWorld::IsAlive(BodyHandle h) const {
    return impl_->Get(h) != nullptr;
}

void PhysicsWorld::SetKinematic(BodyHandle h, bool kinematic) {
    auto* b = impl_->Get(h);
    if (!b || b->kind == Kind::Static) return;
    if (kinematic == (b->kind == Kind::Kinematic)) return;
    if (!kinematic && !(b->mass > 0)) return;  // nothing to simulate without a mass
    uint32_t slot = h.index;
    if (!b->rb) {
        // Parked and still, it stays so: only its kind changes, and a body that may now
        // be simulated sleeps until something wakes it.
        b->kind = kinematic ? Kind::Kinematic : Kind::Dynamic;
        if (!kinematic) b->restActivation = ISLAND_SLEEPING;
        return;
    }
    btRigidBody* rb = b->rb.get();
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->clearForces();
    if (kinematic) {
        b->kind = Kind::Kinematic;
        rb->setMassProps(0, btVector3(0, 0, 0));
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->updateInertiaTensor();
        if (b->worldIndex >= 0) {
            impl_->Reinsert(slot);
        } else {
            impl_->Dematerialize(slot);
        }
    } else {
        b->kind = Kind::Dynamic;
        btVector3 inertia;
        rb->getCollisionShape()->calculateLocalInertia(b->mass, inertia);
        rb->setCollisionFlags(rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(b->mass, inertia);
        rb->updateInertiaTensor();
        if (b->worldIndex >= 0) {
            // Something awake is near (or it would be parked): simulate it at once.
            impl_->Reinsert(slot);
            rb->activate(true);
        } else {
            rb->forceActivationState(ISLAND_SLEEPING);
            impl_->Dematerialize(slot);
        }
    }
}

bool PhysicsWorld::IsKinematic(BodyHandle h) const {
    auto* b = impl_->Get(h);
    return b && b->kind == Kind::Kinematic;
}

bool PhysicsWorld::IsDynamic(BodyHandle h) const {
    auto* b = impl_->Get(h);
    return b && b->kind == Kind::Dynamic;
}

bool PhysicsWorld::IsAwake(BodyHandle h) const {
    auto* b = impl_->Get(h);
    return b && impl_->IsAwakeInWorld(*b);
}

Pose PhysicsWorld::GetPose(BodyHandle h) const {
    auto* b = impl_->Get(h);
    return b ? impl_->OriginPose(*b) : Pose{};
}

void PhysicsWorld::SetPose(BodyHandle h, Pose pose) {
    auto* b = impl_->Get(h);
    if (!b || !WithinBounds(pose.position) || Norm(pose.rotation) < 1e-6f) return;
    if (b->rb) {
        const btTransform t = impl_->ComTransform(*b, pose, impl_->bulletOrigin);
        b->rb->setWorldTransform(t);
        b->rb->setInterpolationWorldTransform(t);
    } else {
        b->rest = impl_->ComTransform(*b, pose);
    }
    uint32_t slot = h.index;
    if (impl_->parking.IsParked(slot)) {
        impl_->parking.Move(slot, impl_->Reach(*b, 0));
    } else {
        impl_->world.updateSingleAabb(b->rb.get());
    }
    if (b->kind == Kind::Dynamic) impl_->Wake(slot);
    if (b->kind == Kind::Kinematic) impl_->WakeSleepersAround(slot);
}

Vec3 PhysicsWorld::GetVelocity(BodyHandle h) const {
    auto* b = impl_->Get(h);
    return b && b->rb ? FromBt(b->rb->getLinearVelocity()) : Vec3{};
}

Vec3 PhysicsWorld::GetAngularVelocity(BodyHandle h) const {
    auto* b = impl_->Get(h);
    return b && b->rb ? FromBt(b->rb->getAngularVelocity()) : Vec3{};
}

void PhysicsWorld::SetVelocity(BodyHandle h, Vec3 velocity) {
    auto* b = impl_->Get(h);
    if (!b || b->kind != Kind::Dynamic || !Finite(velocity)) return;
    impl_->Wake(h.index);
    b->rb->setLinearVelocity(ToBt(velocity));
}

void PhysicsWorld::SetAngularVelocity(BodyHandle h, Vec3 angularVelocity) {
    auto* b = impl_->Get(h);
    if (!b || b->kind != Kind::Dynamic || !Finite(angularVelocity)) return;
    impl_->Wake(h.index);
    b->rb->setAngularVelocity(ToBt(angularVelocity));
}

void PhysicsWorld::ApplyImpulseLocal(BodyHandle h, Vec3 impulseInBodyAxes) {
    auto* b = impl_->Get(h);
    if (!b || b->kind != Kind::Dynamic || !Finite(impulseInBodyAxes)) return;
    impl_->Wake(h.index);
    b->rb->applyCentralImpulse(b->rb->getWorldTransform().getBasis() * ToBt(impulseInBodyAxes));
}

void PhysicsWorld::WakeUp(BodyHandle h) {
    if (impl_->Get(h)) impl_->Wake(h.index);
}

uint64_t PhysicsWorld::UserData(BodyHandle h) const {
    auto* b = impl_->Get(h);
    return b ? b->userData : 0;
}

uint32_t PhysicsWorld::Layer(BodyHandle h) const {
    auto* b = impl_->Get(h);
    return b ? b->layer : 0;
}

std::vector<BodyHandle> PhysicsWorld::AwakeBodies() const {
    std::vector<BodyHandle> out;
    for (uint32_t slot : impl_->inWorld)
        if (impl_->IsAwakeInWorld(impl_->bodies[slot])) out.push_back(impl_->HandleOf(slot));
    return out;
}

int PhysicsWorld::SimulatedBodyCount() const {
    return int(impl_->inWorld.size());
}

int PhysicsWorld::ContactPairCount() const {
    return impl_->pairCache.DynamicPairs();
}

std::vector<BodyHandle> PhysicsWorld::InterpenetratingBodies(float depth) const {
    std::vector<uint32_t> slots;
    std::vector<PlacedBox> boxes;
    for (uint32_t slot = 0; slot < impl_->bodies.size(); ++slot) {
        const Impl::Body& b = impl_->bodies[slot];
        if (!b.alive || b.kind == Kind::Static) continue;
        const btTransform t = impl_->Transform(b);
        slots.push_back(slot);
        boxes.push_back({{FromBt(t.getOrigin()), FromBt(t.getRotation())}, b.halfExtents});
    }
    const InterpenetrationSort sort = SortInterpenetratingBoxes(boxes, depth);
    std::vector<BodyHandle> out;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (sort.inside[i]) out.push_back(impl_->HandleOf(slots[i]));
    return out;
}

void PhysicsWorld::Step(float dt) {
    contactsBegun_.clear();
    if (!(dt > 0) || !std::isfinite(dt)) return;
    impl_->FollowAwake();
    activeBodyCount_ = impl_->BringBackReachable(dt);
    impl_->Simulate(dt);
    impl_->CollectContactsBegun(contactsBegun_);
    impl_->ParkUnreachable(dt);
}

namespace {

// Distance along the unit ray at which it enters the box, with the entered face's normal.
std::optional<std::pair<float, Vec3>> RayEntersBox(const btTransform& box, Vec3 halfExtents,
                                                   Vec3 from, Vec3 dir) {
    btMatrix3x3 basisT = box.getBasis().transpose();
    btVector3 o = basisT * (ToBt(from) - box.getOrigin());
    btVector3 d = basisT * ToBt(dir);
    const float h[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > h[i]) return std::nullopt;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            axis = i;
            sign = d[i] > 0 ? -1.0f : 1.0f;
        }
        exit = std::min(exit, t2);
    }
    if (axis < 0 || enter > exit || enter < 0) return std::nullopt;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    return std::make_pair(enter, FromBt(box.getBasis() * n));
}

// Distance along the unit ray at which it enters the half-space under the plane at local
// y = top, with the plane's normal.
std::optional<std::pair<float, Vec3>> RayEntersHalfSpace(const btTransform& body, float top,
                                                         Vec3 from, Vec3 dir) {
    const btVector3 up = body.getBasis().getColumn(1);
    const float height = up.dot(ToBt(from) - body.getOrigin()) - top;
    const float fall = -up.dot(ToBt(dir));
    if (height < 0 || !(fall > 1e-12f)) return std::nullopt;
    return std::make_pair(height / fall, FromBt(up));
}

}  // namespace

std::optional<RayHit> PhysicsWorld::Raycast(Vec3 from, Vec3 direction, float maxDistance,
                                            uint32_t layerMask) const {
    Vec3 dir = Normalize(direction);
    if (Dot(dir, dir) < 0.5f || !Finite(from) || !(maxDistance > 0)) return std::nullopt;
    std::optional<RayHit> best;
    auto test = [&](uint32_t slot) {
        const Impl::Body& b = impl_->bodies[slot];
        if (!(layerMask & (1u << b.layer))) return;
        const btTransform pose = impl_->Transform(b);
        auto hit = b.halfSpace ? RayEntersHalfSpace(pose, b.halfExtents.y, from, dir)
                               : RayEntersBox(pose, b.halfExtents, from, dir);
        if (!hit || hit->first > maxDistance) return;
        if (best && best->distance <= hit->first) return;
        best = RayHit{impl_->HandleOf(slot), from + dir * hit->first, hit->second, hit->first};
    };
    for (uint32_t slot : impl_->inWorld) test(slot);

    std::vector<uint32_t> parked;
    float reach = std::min(maxDistance, 1e6f);
    impl_->parking.AlongRay(ToBt(from), ToBt(from + dir * reach), parked);
    for (uint32_t slot : parked) test(slot);
    return best;
}

}  // namespace ty
