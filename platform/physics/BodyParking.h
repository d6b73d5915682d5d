#pragma once
// Where the physics world keeps its idle bodies. A body that cannot move by itself
// (kinematic, or dynamic and asleep) and that no awake body can reach during the coming
// step is "parked": the world takes it out of the Bullet world and keeps it here, in an
// AABB tree of its own, so Bullet's per-step passes never see it. Around each step the
// world asks three things of this class: how far a body can reach in a step (Reach), which
// parked bodies a reach overlaps (to bring them back before the step), and whether a body
// lies within the reach of an awake one (to park it after the step, or not).
//
// Part of PhysicsWorld's implementation, in Bullet's types; a body is the world's slot
// index. Parking, releasing and moving cost O(log n) in the parked bodies (amortised: the
// tree is rebuilt once the bodies parked since the last rebuild are a good share of it); a
// query costs O(log n) plus the bodies it reports. The bodies parked since the last query
// enter the tree together at the next one, so a whole board parked at once (built, or
// frozen) is built into a tree in one pass over it. Not thread-safe.

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class btCollisionShape;
class btRigidBody;
class btTransform;

namespace ty {

class BodyParking {
public:
    // wakeMargin pads every reach; gravity is the magnitude of the world's gravity.
    BodyParking(float wakeMargin, float gravity);
    BodyParking(const BodyParking&) = delete;
    BodyParking& operator=(const BodyParking&) = delete;

    // The box's AABB grown by the wake margin and, for a body that moves, by twice how far
    // it can travel in dt (its speed, its spin at radius from the centre, gravity).
    btDbvtVolume Reach(const btRigidBody& body, float radius, bool moves, float dt) const;
    // The reach of a body that cannot move: its box at `transform`, grown by the margin.
    btDbvtVolume StillReach(const btCollisionShape& shape, const btTransform& transform) const;

    bool IsParked(uint32_t slot) const;
    // Parks a slot that is not parked, occupying `volume`.
    void Park(uint32_t slot, const btDbvtVolume& volume);
    // Takes a parked slot out; the world puts the body back or destroys it.
    void Release(uint32_t slot);
    // The parked slot now occupies `volume` (its body was moved).
    void Move(uint32_t slot, btDbvtVolume volume);

    // The parked slots whose volume overlaps `volume`, into out (cleared first).
    void Overlapping(const btDbvtVolume& volume, std::vector<uint32_t>& out);
    // The parked slots whose volume the segment from `from` to `to` may cross, appended to
    // out.
    void AlongRay(const btVector3& from, const btVector3& to, std::vector<uint32_t>& out);

    // The reach of each awake body after a step (slots[i] reaches volumes[i]), which
    // WithinAwakeReach tests against until it is set again. The tree of the previous step
    // is kept: most bodies awake then are awake now, and each leaf holds a looser volume
    // than its body's reach, so a body that moved a little keeps its leaf as it is.
    void SetAwakeReach(std::span<const uint32_t> slots, std::span<const btDbvtVolume> volumes);
    // Whether `volume` overlaps the reach of an awake body.
    bool WithinAwakeReach(const btDbvtVolume& volume) const;

private:
    struct Pending {
        uint32_t slot;
        btDbvtVolume volume;
    };
    static constexpr uint32_t kNotPending = UINT32_MAX;
    // From this many bodies parked at once on, they are built into a tree of their own.
    static constexpr size_t kBuildFrom = 64;
    // Puts the bodies parked since the last query into the tree.
    void InsertPending();
    // Orders pending_ along a space-filling curve.
    void SortAlongSpace();
    static btDbvtNode* NewNode(const btDbvtVolume& volume);
    // A new internal node over a and b.
    static btDbvtNode* Join(btDbvtNode* a, btDbvtNode* b);

    float wakeMargin_;
    float gravity_;
    float reachSlack_;  // how much looser an awake body's leaf is than its reach
    btDbvt parked_;
    std::vector<btDbvtNode*> leaves_;     // by slot; null when the slot is not in the tree
    std::vector<Pending> pending_;        // parked, not in the tree yet
    std::vector<uint32_t> pendingIndex_;  // by slot: index in pending_, or kNotPending
    std::vector<btDbvtNode*> level_;      // InsertPending's nodes of one level
    std::vector<std::pair<uint64_t, uint32_t>> keyed_;  // SortAlongSpace's keys
    int parkedSinceRebuild_ = 0;
    btDbvt awakeReach_;
    std::vector<btDbvtNode*> reachLeaves_;    // by slot; null when not in awakeReach_
    std::vector<btDbvtVolume> reachVolumes_;  // by slot: the exact reach
    std::vector<uint32_t> reachStamps_;       // by slot: the last SetAwakeReach that had it
    std::vector<uint32_t> reachSlots_;        // the slots with a leaf in awakeReach_
    uint32_t reachStamp_ = 0;
    mutable std::vector<const btDbvtNode*> stack_;
};

}  // namespace ty
