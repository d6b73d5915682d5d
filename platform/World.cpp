#include "platform/World.h"

#include <algorithm>
#include <cmath>

#include "platform/Assert.h"
#include "platform/ObjectPool.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace ty {

namespace {
// Lists that grew past this for one burst (a whole board) are not kept at that size.
constexpr std::size_t kKeptListCapacity = 4096;
}  // namespace

World::World()
    : tweens_(std::make_unique<Tweens>(log_)), pool_(std::make_unique<ObjectPool>(*this)) {
    scheduler_.SetClocks(&time_.gameTime, &time_.realTime);
    scheduler_.SetFrameCounter(&time_.frame);
}

World::~World() {
    // End every sequence first: their frames may point at components.
    scheduler_.Clear();
    // As in the destroy phase, only a component that woke is ended: one that
    // never did has set nothing up (nor looked up its peers).
    for (auto& slot : slots_) {
        if (!slot.object) continue;
        for (auto& c : slot.object->components_) {
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    }
    slots_.clear();
}

const std::string& World::InternName(std::string name) {
    return *names_.insert(std::move(name)).first;
}

Object* World::CreateObject(std::string name, Object* parent) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& slot = slots_[index];
    slot.object =
        std::make_unique<Object>(*this, std::move(name), ObjectHandle{index, slot.generation});
    ++liveObjects_;
    Object* o = slot.object.get();
    if (parent) o->SetParent(parent, false);
    return o;
}

Object* World::Instantiate(const Prefab& prefab, Object* parent, Vec3 position, Quat rotation) {
    BeginCreation();
    Object* root = CreateObject(prefab.name, parent);
    root->SetPositionAndRotation(position, rotation);
    if (prefab.build) prefab.build(*root);
    EndCreation();
    return root;
}

Object* World::Instantiate(const Prefab& prefab, Object* parent) {
    BeginCreation();
    Object* root = CreateObject(prefab.name, parent);
    if (prefab.build) prefab.build(*root);
    EndCreation();
    return root;
}

void World::EndCreation() {
    TY_ASSERT(creationDepth_ > 0, "pair every EndCreation with an earlier BeginCreation");
    if (--creationDepth_ > 0) return;
    creationDepth_ = 0;
    // Components made while waking others wake in the same pass.
    while (!pendingWake_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingWake_);
        for (Component* c : batch) {
            if (c->destroyed_ || !c->object_->activeInHierarchy()) continue;
            WakeComponent(c);
            EnableComponent(c);
        }
    }
}

void World::Register(Component* c, std::type_index type) {
    c->serial_ = ++lastSerial_;
    components_.push_back(c);
    byType_[type].push_back(c);
    if (creationDepth_ > 0) {
        pendingWake_.push_back(c);
    } else if (c->object_->activeInHierarchy()) {
        WakeComponent(c);
        EnableComponent(c);
    }
}

int World::OpenMoveChannel() {
    for (int c = 0; c < kMaxMoveChannels; ++c) {
        const auto bit = static_cast<std::uint8_t>(1u << c);
        if (moveChannelsOpen_ & bit) continue;
        moveChannelsOpen_ = static_cast<std::uint8_t>(moveChannelsOpen_ | bit);
        moved_[c].clear();
        return c;
    }
    return -1;
}

void World::CloseMoveChannel(int channel) {
    if (channel < 0 || channel >= kMaxMoveChannels) return;
    std::vector<Object*> listed;
    TakeMoved(channel, listed);
    moveChannelsOpen_ = static_cast<std::uint8_t>(moveChannelsOpen_ & ~(1u << channel));
}

RendererChanges& World::ListenRendererChanges() {
    if (!rendererChanges_) rendererChanges_ = std::make_unique<RendererChanges>();
    return *rendererChanges_;
}

int World::KeyedMoveChannel(const void* key) {
    for (const auto& [k, channel] : keyedChannels_) {
        if (k == key) return channel;
    }
    const int channel = OpenMoveChannel();
    if (channel >= 0) keyedChannels_.emplace_back(key, channel);
    return channel;
}

void World::TakeMoved(int channel, std::vector<Object*>& out) {
    out.clear();
    if (channel < 0 || channel >= kMaxMoveChannels) return;
    out.swap(moved_[channel]);
    moved_[channel].clear();
    // A whole board moved once: its list is not kept.
    if (moved_[channel].capacity() > kKeptListCapacity) moved_[channel] = {};
    const auto keep = static_cast<std::uint8_t>(~(1u << channel));
    for (Object* o : out) o->movedMarks_ &= keep;
}

void World::NoteMoved(Object& o) {
    const auto missing = static_cast<std::uint8_t>(moveChannelsOpen_ & ~o.movedMarks_);
    for (int c = 0; c < kMaxMoveChannels; ++c) {
        if (missing & (1u << c)) moved_[c].push_back(&o);
    }
    o.movedMarks_ = moveChannelsOpen_;
}

void World::JoinUpdates(Component* c) {
    if (c->inUpdates_ || !UpdateDue(c)) return;
    c->inUpdates_ = true;
    updateJoins_.push_back(c);
}

void World::WakeComponent(Component* c) {
    if (c->awoken_ || c->destroyed_) return;
    if (creationDepth_ > 0) return;  // wakes with its copy in EndCreation
    c->awoken_ = true;
    c->Awake();
    pendingStart_.push_back(c);
}

void World::EnableComponent(Component* c) {
    if (c->live_ || c->destroyed_ || !c->awoken_ || !c->enabled_) return;
    if (!c->object_->activeInHierarchy() || c->object_->destroyed()) return;
    c->live_ = true;
    c->OnEnable();
    JoinUpdates(c);
}

void World::DisableComponent(Component* c) {
    if (!c->live_) return;
    c->live_ = false;
    scheduler_.StopOwner(c);
    c->OnDisable();
}

void World::Destroy(Object* object) {
    if (!object || object->destroyed_) return;
    TY_FAIL_IF(&object->world_ != this, log_,
               "destroy an object through the world that made it; nothing is destroyed");
    if (object->parent_) std::erase(object->parent_->children_, object);
    object->parent_ = nullptr;
    CollectDestroy(object);
}

void World::CollectDestroy(Object* o) {
    o->destroyed_ = true;
    pendingDestroy_.push_back(o);
    for (auto& c : o->components_) {
        // Sequences end now: nothing may resume inside a destroyed object.
        scheduler_.StopOwner(c.get());
    }
    for (Object* ch : o->children_) CollectDestroy(ch);
}

Object* World::Resolve(ObjectHandle handle) const {
    if (handle.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[handle.index];
    if (!s.object || s.generation != handle.generation) return nullptr;
    return s.object.get();
}

Object* World::FindObject(std::string_view name) const {
    for (const auto& s : slots_) {
        const Object* o = s.object.get();
        if (o && !o->destroyed_ && *o->name_ == name && o->activeInHierarchy()) {
            return s.object.get();
        }
    }
    return nullptr;
}

std::uint32_t World::RandomU32() {
    // splitmix64: small, fast and good enough for picking colours.
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

int World::RandomRange(int n) {
    if (n <= 0) return 0;
    return static_cast<int>((static_cast<std::uint64_t>(RandomU32()) * n) >> 32);
}

// ---- the frame loop ----

void World::Frame(float realDelta) {
    // A negative or non-finite frame time would run the clocks backwards or
    // poison them for good: every timed wait would stop ending.
    TY_ASSERT(std::isfinite(realDelta) && realDelta >= 0,
              "pass Frame the real seconds since the last frame (finite, not negative)");
    if (!(std::isfinite(realDelta) && realDelta >= 0)) realDelta = 0;
    time_.frame += 1;
    time_.realDelta = realDelta;
    time_.delta = realDelta * time_.timeScale;
    time_.realTime += realDelta;
    time_.gameTime += time_.delta;

    // 1. Input events.
    std::vector<std::function<void()>> input;
    input.swap(input_);
    for (auto& action : input) action();

    // 2. Start of components that have not run a frame yet.
    RunStartPhase();
    // 3. Fixed physics steps for the game time of this frame.
    RunPhysicsPhase();
    // 4. Per-frame updates.
    RunUpdatePhase();
    // 5. Timed sequences.
    scheduler_.ResumeFrame();
    // 6. Tweens.
    tweens_->Update(time_.delta, time_.realDelta);
    // 7. End-of-frame destruction.
    RunDestroyPhase();
    // 8. Rendering.
    if (render) render();
}

void World::RunStartPhase() {
    std::vector<Component*> pending;
    pending.swap(pendingStart_);
    std::vector<Component*> later;
    for (Component* c : pending) {
        if (c->destroyed_ || c->started_) continue;
        if (!c->live_) {
            later.push_back(c);  // starts once it is enabled
            continue;
        }
        c->started_ = true;
        c->Start();
        JoinUpdates(c);
    }
    pendingStart_.insert(pendingStart_.end(), later.begin(), later.end());
}

void World::RunPhysicsPhase() {
    // Steps run while the simulated time lags the game time by a whole step.
    int steps = 0;
    const double step = time_.fixedDelta;
    while (time_.physicsTime + step <= time_.gameTime + 1e-9) {
        if (steps >= time_.maxStepsPerFrame) {
            // Too far behind: drop the rest instead of spiralling.
            time_.physicsTime = time_.gameTime;
            break;
        }
        if (physicsStep) physicsStep(time_.fixedDelta);
        time_.physicsTime += step;
        time_.physicsSteps += 1;
        ++steps;
        scheduler_.ResumePhysicsStep();
    }
}

void World::MergeUpdateJoins() {
    auto bySerial = [](const Component* a, const Component* b) { return a->serial_ < b->serial_; };
    std::sort(updateJoins_.begin(), updateJoins_.end(), bySerial);
    updateJoins_.erase(std::unique(updateJoins_.begin(), updateJoins_.end()), updateJoins_.end());
    // One that stopped being due while it waited has left (and may have joined again).
    std::erase_if(updateJoins_, [](const Component* c) { return !c->inUpdates_; });
    const auto middle = static_cast<std::ptrdiff_t>(updating_.size());
    updating_.insert(updating_.end(), updateJoins_.begin(), updateJoins_.end());
    std::inplace_merge(updating_.begin(), updating_.begin() + middle, updating_.end(), bySerial);
    updateJoins_.clear();
    if (updateJoins_.capacity() > kKeptListCapacity) updateJoins_ = {};
    lateJoinsSorted_ = 0;
    lateCursor_ = 0;
}

void World::VisitLateJoins(std::uint64_t below, std::uint64_t lastBefore, std::uint64_t& visited) {
    if (updateJoins_.size() != lateJoinsSorted_) {
        std::sort(updateJoins_.begin(), updateJoins_.end(),
                  [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
        lateJoinsSorted_ = updateJoins_.size();
        lateCursor_ = static_cast<std::size_t>(
            std::upper_bound(updateJoins_.begin(), updateJoins_.end(), visited,
                             [](std::uint64_t s, const Component* c) { return s < c->serial_; }) -
            updateJoins_.begin());
    }
    while (lateCursor_ < updateJoins_.size()) {
        Component* c = updateJoins_[lateCursor_];
        if (c->serial_ >= below || c->serial_ > lastBefore) break;
        ++lateCursor_;
        if (c->serial_ <= visited) continue;  // the same component joined twice
        visited = c->serial_;
        if (!UpdateDue(c)) {
            c->inUpdates_ = false;
            continue;
        }
        c->Update();  // it joins the list for good with the next merge
    }
}

void World::RunUpdatePhase() {
    // Only the components listed as updating are visited, in creation order.
    // One that becomes due during this phase (enabled by another's update)
    // still updates in it when it comes later in creation order, as in a pass
    // over every component; components added during this phase update from
    // the next frame on.
    MergeUpdateJoins();
    const std::uint64_t lastBefore = lastSerial_;
    std::uint64_t visited = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < updating_.size(); ++i) {
        Component* c = updating_[i];
        if (!updateJoins_.empty()) VisitLateJoins(c->serial_, lastBefore, visited);
        visited = c->serial_;
        if (!UpdateDue(c)) {
            c->inUpdates_ = false;
            continue;
        }
        updating_[kept++] = c;
        c->Update();
    }
    updating_.resize(kept);
    // A whole board's first updates (each component's first, which tells whether it has
    // an update of its own) leave a list far larger than the one that goes on.
    if (updating_.capacity() > kKeptListCapacity && updating_.capacity() > 4 * kept)
        updating_.shrink_to_fit();
    if (!updateJoins_.empty()) VisitLateJoins(lastBefore + 1, lastBefore, visited);
}

void World::RunDestroyPhase() {
    if (pendingDestroy_.empty()) return;
    // OnDestroy may destroy more objects: those go in the same pass.
    std::vector<Object*> doomed;
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
        Object* o = pendingDestroy_[i];
        for (auto& c : o->components_) {
            if (c->destroyed_) continue;
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
            c->destroyed_ = true;
            scheduler_.StopOwner(c.get());
            if (c->awoken_) c->OnDestroy();
        }
        doomed.push_back(o);
    }
    pendingDestroy_.clear();

    auto isDead = [](Component* c) { return c->destroyed_; };
    std::erase_if(components_, isDead);
    for (auto& [type, list] : byType_) std::erase_if(list, isDead);
    std::erase_if(pendingStart_, isDead);
    std::erase_if(pendingWake_, isDead);
    std::erase_if(updating_, isDead);
    std::erase_if(updateJoins_, isDead);
    bool listedAsMoved = false;
    for (const Object* o : doomed) listedAsMoved = listedAsMoved || o->movedMarks_ != 0;
    if (listedAsMoved) {
        for (auto& list : moved_)
            std::erase_if(list, [](const Object* o) { return o->destroyed_; });
    }

    for (Object* o : doomed) {
        ObjectHandle h = o->handle_;
        Slot& s = slots_[h.index];
        s.object.reset();
        s.generation += 1;
        freeSlots_.push_back(h.index);
        --liveObjects_;
    }
}

}  // namespace ty
