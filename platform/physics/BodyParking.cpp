#include "platform/physics/BodyParking.h"

#include <btBulletDynamicsCommon.h>

namespace ty {

namespace {

void* SlotToData(uint32_t slot) {
    return reinterpret_cast<void*>(uintptr_t(slot));
}
uint32_t DataToSlot(const void* data) {
    return uint32_t(reinterpret_cast<uintptr_t>(data));
}

struct Collector : btDbvt::ICollide {
    std::vector<uint32_t>* out;
    explicit Collector(std::vector<uint32_t>* o) : out(o) {}
    void Process(const btDbvtNode* leaf) override { out->push_back(DataToSlot(leaf->data)); }
};

}  // namespace

BodyParking::BodyParking(float wakeMargin, float gravity)
    : wakeMargin_(wakeMargin), gravity_(gravity), reachSlack_(4.0f * wakeMargin) {}

btDbvtVolume BodyParking::Reach(const btRigidBody& body, float radius, bool moves, float dt) const {
    btVector3 mn, mx;
    body.getCollisionShape()->getAabb(body.getWorldTransform(), mn, mx);
    float reach = wakeMargin_;
    if (moves) {
        float speed =
            body.getLinearVelocity().length() + body.getAngularVelocity().length() * radius;
        reach += 2.0f * (speed * dt + gravity_ * dt * dt);
    }
    btVector3 pad(reach, reach, reach);
    return btDbvtVolume::FromMM(mn - pad, mx + pad);
}

bool BodyParking::IsParked(uint32_t slot) const {
    return slot < leaves_.size() && leaves_[slot] != nullptr;
}

void BodyParking::Park(uint32_t slot, const btDbvtVolume& volume) {
    if (slot >= leaves_.size()) leaves_.resize(slot + 1, nullptr);
    leaves_[slot] = parked_.insert(volume, SlotToData(slot));
    // Leaves inserted one by one along a row make a deep, list-like tree; rebuild it once
    // the bodies parked since the last rebuild are a good share of it.
    ++parkedSinceRebuild_;
    if (parkedSinceRebuild_ > 32 && parkedSinceRebuild_ * 8 > parked_.m_leaves) {
        parked_.optimizeTopDown(4);  // bottom-up grouping is cubic: keep it tiny
        parkedSinceRebuild_ = 0;
    }
}

void BodyParking::Release(uint32_t slot) {
    parked_.remove(leaves_[slot]);
    leaves_[slot] = nullptr;
}

void BodyParking::Move(uint32_t slot, btDbvtVolume volume) {
    parked_.update(leaves_[slot], volume);
}

void BodyParking::Overlapping(const btDbvtVolume& volume, std::vector<uint32_t>& out) const {
    out.clear();
    Collector collector(&out);
    parked_.collideTV(parked_.m_root, volume, collector);
}

void BodyParking::AlongRay(const btVector3& from, const btVector3& to,
                           std::vector<uint32_t>& out) const {
    Collector collector(&out);
    btDbvt::rayTest(parked_.m_root, from, to, collector);
}

void BodyParking::SetAwakeReach(std::span<const uint32_t> slots,
                                std::span<const btDbvtVolume> volumes) {
    ++reachStamp_;
    for (size_t i = 0; i < slots.size(); ++i) {
        const uint32_t slot = slots[i];
        if (slot >= reachLeaves_.size()) {
            reachLeaves_.resize(slot + 1, nullptr);
            reachStamps_.resize(slot + 1, 0);
            reachVolumes_.resize(slot + 1);
        }
        reachVolumes_[slot] = volumes[i];
        reachStamps_[slot] = reachStamp_;
        btDbvtNode*& leaf = reachLeaves_[slot];
        if (leaf && leaf->volume.Contain(volumes[i])) continue;
        btDbvtVolume loose = volumes[i];
        loose.Expand(btVector3(reachSlack_, reachSlack_, reachSlack_));
        if (leaf) {
            awakeReach_.update(leaf, loose);
        } else {
            leaf = awakeReach_.insert(loose, SlotToData(slot));
            reachSlots_.push_back(slot);
        }
    }
    // The bodies awake before and not now leave the tree.
    for (size_t k = reachSlots_.size(); k-- > 0;) {
        const uint32_t slot = reachSlots_[k];
        if (reachStamps_[slot] == reachStamp_) continue;
        awakeReach_.remove(reachLeaves_[slot]);
        reachLeaves_[slot] = nullptr;
        reachSlots_[k] = reachSlots_.back();
        reachSlots_.pop_back();
    }
}

bool BodyParking::WithinAwakeReach(const btDbvtVolume& volume) const {
    // The tree query of Overlapping over the loose volumes, the exact reach tested at the
    // leaves; it stops at the first body that reaches.
    if (!awakeReach_.m_root) return false;
    stack_.assign(1, awakeReach_.m_root);
    while (!stack_.empty()) {
        const btDbvtNode* node = stack_.back();
        stack_.pop_back();
        if (!Intersect(node->volume, volume)) continue;
        if (node->isinternal()) {
            stack_.push_back(node->childs[0]);
            stack_.push_back(node->childs[1]);
        } else if (Intersect(reachVolumes_[DataToSlot(node->data)], volume)) {
            return true;
        }
    }
    return false;
}

}  // namespace ty
