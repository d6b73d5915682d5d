#include "platform/physics/BodyParking.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <numeric>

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

btDbvtVolume BodyParking::StillReach(const btCollisionShape& shape,
                                     const btTransform& transform) const {
    btVector3 mn, mx;
    shape.getAabb(transform, mn, mx);
    const btVector3 pad(wakeMargin_, wakeMargin_, wakeMargin_);
    return btDbvtVolume::FromMM(mn - pad, mx + pad);
}

bool BodyParking::IsParked(uint32_t slot) const {
    if (slot >= leaves_.size()) return false;
    return leaves_[slot] != nullptr || pendingIndex_[slot] != kNotPending;
}

void BodyParking::Park(uint32_t slot, const btDbvtVolume& volume) {
    if (slot >= leaves_.size()) {
        leaves_.resize(slot + 1, nullptr);
        pendingIndex_.resize(slot + 1, kNotPending);
    }
    pendingIndex_[slot] = uint32_t(pending_.size());
    pending_.push_back({slot, volume});
}

void BodyParking::InsertPending() {
    const size_t n = pending_.size();
    if (n == 0) return;
    // Leaves inserted one by one along a row make a deep, list-like tree: they go in
    // scattered (a stride coprime to their count, about n / golden ratio), and the tree is
    // rebuilt once the bodies parked since the last rebuild are a good share of it.
    size_t stride = std::max<size_t>(1, size_t(double(n) * 0.6180339887));
    while (std::gcd(stride, n) != 1) ++stride;
    size_t i = 0;
    for (size_t k = 0; k < n; ++k, i = (i + stride) % n) {
        const Pending& p = pending_[i];
        leaves_[p.slot] = parked_.insert(p.volume, SlotToData(p.slot));
        pendingIndex_[p.slot] = kNotPending;
    }
    pending_.clear();
    parkedSinceRebuild_ += int(n);
    if (parkedSinceRebuild_ > 32 && parkedSinceRebuild_ * 8 > parked_.m_leaves) {
        parked_.optimizeTopDown(4);  // bottom-up grouping is cubic: keep it tiny
        parkedSinceRebuild_ = 0;
    }
}

void BodyParking::Release(uint32_t slot) {
    const uint32_t index = pendingIndex_[slot];
    if (index != kNotPending) {
        pending_[index] = pending_.back();
        pendingIndex_[pending_[index].slot] = index;
        pending_.pop_back();
        pendingIndex_[slot] = kNotPending;
        return;
    }
    parked_.remove(leaves_[slot]);
    leaves_[slot] = nullptr;
}

void BodyParking::Move(uint32_t slot, btDbvtVolume volume) {
    const uint32_t index = pendingIndex_[slot];
    if (index != kNotPending) {
        pending_[index].volume = volume;
    } else {
        parked_.update(leaves_[slot], volume);
    }
}

void BodyParking::Overlapping(const btDbvtVolume& volume, std::vector<uint32_t>& out) {
    InsertPending();
    out.clear();
    Collector collector(&out);
    parked_.collideTV(parked_.m_root, volume, collector);
}

void BodyParking::AlongRay(const btVector3& from, const btVector3& to, std::vector<uint32_t>& out) {
    InsertPending();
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
