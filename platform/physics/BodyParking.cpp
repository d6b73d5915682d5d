#include "platform/physics/BodyParking.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <new>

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

btDbvtNode* BodyParking::NewNode(const btDbvtVolume& volume) {
    // As btDbvt makes its own nodes, so that it frees these as its own.
    auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    node->volume = volume;
    node->parent = nullptr;
    node->childs[0] = nullptr;
    node->childs[1] = nullptr;
    return node;
}

void BodyParking::InsertPending() {
    const size_t n = pending_.size();
    if (n == 0) return;
    if (n < kBuildFrom) {
        for (const Pending& p : pending_) {
            leaves_[p.slot] = parked_.insert(p.volume, SlotToData(p.slot));
            pendingIndex_[p.slot] = kNotPending;
        }
        // Leaves inserted one by one along a row make a deep, list-like tree; rebuild it
        // once the bodies parked since the last rebuild are a good share of it.
        parkedSinceRebuild_ += int(n);
        if (parkedSinceRebuild_ > 32 && parkedSinceRebuild_ * 8 > parked_.m_leaves) {
            parked_.optimizeTopDown(4);  // bottom-up grouping is cubic: keep it tiny
            parkedSinceRebuild_ = 0;
        }
    } else {
        // Many at once (a board built, or frozen): a balanced tree of their own, made by
        // pairing neighbours level by level, in the order of a curve through space
        // (Morton order of the centres) so that neighbours in the list are near.
        SortAlongSpace();
        level_.clear();
        for (const Pending& p : pending_) {
            btDbvtNode* leaf = NewNode(p.volume);
            leaf->data = SlotToData(p.slot);
            leaf->childs[1] = nullptr;
            leaves_[p.slot] = leaf;
            pendingIndex_[p.slot] = kNotPending;
            level_.push_back(leaf);
        }
        while (level_.size() > 1) {
            size_t out = 0;
            for (size_t k = 0; k + 1 < level_.size(); k += 2)
                level_[out++] = Join(level_[k], level_[k + 1]);
            if (level_.size() % 2 == 1) level_[out++] = level_.back();
            level_.resize(out);
        }
        btDbvtNode* built = level_[0];
        level_ = {};
        const int before = parked_.m_leaves;
        parked_.m_root = parked_.m_root ? Join(parked_.m_root, built) : built;
        parked_.m_leaves += int(n);
        // The new part is balanced: once it is most of the tree, the tree counts as new.
        if (int(n) >= before) {
            parkedSinceRebuild_ = 0;
        } else {
            parkedSinceRebuild_ += int(n);
        }
    }
    pending_.clear();
    if (pending_.capacity() > 4096) pending_ = {};  // a whole board's worth: not kept
}

namespace {

// The bits of a 21-bit value spread to every third bit.
uint64_t Spread3(uint64_t v) {
    v &= 0x1fffff;
    v = (v | v << 32) & 0x1f00000000ffffull;
    v = (v | v << 16) & 0x1f0000ff0000ffull;
    v = (v | v << 8) & 0x100f00f00f00f00full;
    v = (v | v << 4) & 0x10c30c30c30c30c3ull;
    v = (v | v << 2) & 0x1249249249249249ull;
    return v;
}

}  // namespace

void BodyParking::SortAlongSpace() {
    btVector3 lo = pending_[0].volume.Center(), hi = lo;
    for (const Pending& p : pending_) {
        lo.setMin(p.volume.Center());
        hi.setMax(p.volume.Center());
    }
    const btVector3 extent = hi - lo;
    const float scale = float(0x1fffff) / std::max({extent.x(), extent.y(), extent.z(), 1e-6f});
    keyed_.clear();
    for (uint32_t i = 0; i < uint32_t(pending_.size()); ++i) {
        const btVector3 c = (pending_[i].volume.Center() - lo) * scale;
        const uint64_t key = Spread3(uint64_t(c.x())) | Spread3(uint64_t(c.y())) << 1 |
                             Spread3(uint64_t(c.z())) << 2;
        keyed_.emplace_back(key, i);
    }
    std::sort(keyed_.begin(), keyed_.end());
    std::vector<Pending> sorted;
    sorted.reserve(pending_.size());
    for (const auto& [key, i] : keyed_) sorted.push_back(pending_[i]);
    pending_.swap(sorted);
    keyed_ = {};  // a whole board's worth: not kept between builds
}

btDbvtNode* BodyParking::Join(btDbvtNode* a, btDbvtNode* b) {
    btDbvtVolume merged;
    Merge(a->volume, b->volume, merged);
    btDbvtNode* node = NewNode(merged);
    node->childs[0] = a;
    node->childs[1] = b;
    a->parent = node;
    b->parent = node;
    return node;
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
