#pragma once
// The world: owner of every scene object, the registry of components, the
// clocks and the frame loop. One world runs one game; nothing in the engine is
// global, so tests make as many worlds as they like.

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Sequence.h"

namespace ty {

class Tweens;
class ObjectPool;
class Preferences;
class AudioManager;
struct RendererChanges;

// The clocks of the world. Real time is injected: Frame(dt) advances it by dt,
// so a test steps frames without touching the wall clock.
struct Time {
    double realTime = 0;               // real (unscaled) seconds since start
    double gameTime = 0;               // game seconds since start, scaled by timeScale
    double physicsTime = 0;            // game seconds simulated by physics steps
    float realDelta = 0;               // real duration of this frame
    float delta = 0;                   // realDelta * timeScale
    float timeScale = 1;               // the global time scale; 0 stops game time
    float fixedDelta = 1.0f / 240.0f;  // one physics step, in game seconds
    int maxStepsPerFrame = 64;         // a slow frame drops physics time beyond this
    std::uint64_t frame = 0;           // frames run so far
    std::uint64_t physicsSteps = 0;    // physics steps run so far
};

// Bands along a screen's edges, in pixels.
struct Insets {
    float top = 0, right = 0, bottom = 0, left = 0;
    bool operator==(const Insets&) const = default;
};

// The phone's screen and the pointer (the finger, or the mouse).
struct Screen {
    int width = 1080;
    int height = 1920;
    // What the device or the page covers along each edge (a notch, rounded corners,
    // the home indicator, the page's own bars): the world is drawn under it, the
    // interface keeps its controls out of it.
    Insets safeArea;
    int sleepTimeout = 0;  // seconds; kNeverSleep keeps the screen on
    static constexpr int kNeverSleep = -1;
};
struct Pointer {
    Vec3 position;  // pixels, origin at the bottom left as on a phone screen; z unused
    bool down = false;
    // Set by the game while one of its tools takes the finger on the room for itself:
    // the front end then turns no drag into a look around, and the game's other uses of
    // a tap on the room stand aside.
    bool toolTakesTheRoom = false;
};

// Shadows of the whole scene.
enum class ShadowQuality { None, HardOnly, All };

// A template object: a function that builds the object's parts under a root
// that Instantiate has created and placed.
struct Prefab {
    Prefab() = default;
    Prefab(std::string name_, std::function<void(Object& root)> build_,
           std::function<void(Object& root)> reset_ = {})
        : name(std::move(name_)), build(std::move(build_)), reset(std::move(reset_)) {}

    std::string name;
    std::function<void(Object& root)> build;
    // Optional: puts a copy's parts back as built before the pool hands the
    // copy out again.
    std::function<void(Object& root)> reset;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects ----
    Object* CreateObject(std::string name, Object* parent = nullptr);
    // A copy of the template at a world pose under `parent`. Its components
    // wake once the whole copy is built.
    Object* Instantiate(const Prefab& prefab, Object* parent, Vec3 position, Quat rotation);
    Object* Instantiate(const Prefab& prefab, Object* parent);
    // Marks the object and its descendants destroyed; they leave their parent
    // and are freed at the end of the frame, after their OnDestroy. Only the
    // world that made an object destroys it (another reports it in the log).
    void Destroy(Object* object);
    Object* Resolve(ObjectHandle handle) const;
    // The first active, not destroyed object with that name.
    Object* FindObject(std::string_view name) const;
    std::size_t ObjectCount() const { return liveObjects_; }

    // While creation is deferred (the authored scene being built, a template
    // being copied), components wake together when the outermost scope ends.
    // Every EndCreation closes an earlier BeginCreation (checked).
    void BeginCreation() { ++creationDepth_; }
    void EndCreation();

    // ---- component registry ----
    // The first active component of exactly type T (or, failing that, of a
    // type derived from T), or null.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Every component of exactly type T not yet freed, inactive, disabled and
    // destroyed ones too, in creation order: a pass that tests each one's
    // state itself, without the list FindObjectsOfType builds.
    template <typename T>
    std::span<Component* const> ComponentsOfExactType() const;

    // ---- moved objects ----
    // A move channel lists, once each, the objects whose local pose or parent
    // changed since its owner last took the list, so that per-frame work can
    // follow what moved instead of visiting every object. The descendants of
    // a listed object moved with it; they are not listed for it.
    static constexpr int kMaxMoveChannels = 8;
    // Opens an empty channel; -1 when all are open.
    int OpenMoveChannel();
    void CloseMoveChannel(int channel);
    // The channel kept for `key` (any address that names its user): opened
    // at the first request and open for the world's life, for users that come
    // and go more often than the world; -1 when all channels are open.
    int KeyedMoveChannel(const void* key);
    // Replaces `out` with the objects listed since the last call and empties
    // the channel. Objects destroyed since are left out once the destroy
    // phase has run; until then they are listed, flagged destroyed().
    void TakeMoved(int channel, std::vector<Object*>& out);

    // ---- renderer changes ----
    // What changed among the mesh renderers, for the view that patches its copy of them:
    // null until a view listens, then kept for the world's life.
    RendererChanges* rendererChanges() { return rendererChanges_.get(); }
    RendererChanges& ListenRendererChanges();

    // ---- frame loop ----
    // Runs one frame of `realDelta` real seconds: input, start, physics
    // steps, updates, sequences, tweens, destruction, rendering. realDelta is
    // finite and not negative (checked; without checks such a frame lasts 0 s).
    void Frame(float realDelta);
    // Input that arrives between frames runs at the start of the next frame.
    void PostInput(std::function<void()> action) { input_.push_back(std::move(action)); }
    // Called once per physics step with the step length; installed by the
    // physics layer.
    std::function<void(float)> physicsStep;
    // Called at the end of each frame; installed by the front end.
    std::function<void()> render;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    Log& log() { return log_; }
    Tweens& tweens() { return *tweens_; }
    ObjectPool& pool() { return *pool_; }
    Screen& screen() { return screen_; }
    Pointer& pointer() { return pointer_; }
    ShadowQuality shadows = ShadowQuality::All;

    // Services the application installs (the preference store, the audio
    // manager); null until then.
    Preferences* preferences = nullptr;
    AudioManager* audio = nullptr;
    // The application's data folder (autosave, tracks, preferences).
    std::string dataFolder;
    // Where the data folder is, as a player is told it (the folder's path unless the
    // front end says otherwise: in a browser it is the page's storage).
    std::string dataFolderInWords;

    // Deterministic random numbers for the game (seedable for tests).
    std::uint32_t RandomU32();
    // Uniform in [0, n).
    int RandomRange(int n);
    void SeedRandom(std::uint64_t seed) { rng_ = seed ? seed : 0x9E3779B97F4A7C15ull; }

private:
    friend class Object;
    friend class Component;

    struct Slot {
        std::unique_ptr<Object> object;
        std::uint32_t generation = 1;
    };

    // The one copy of an object name: a board of copies of a template holds
    // its names once, not once per object. Grows with the distinct names only.
    const std::string& InternName(std::string name);
    void Register(Component* c, std::type_index type);
    void NoteMoved(Object& o);
    // Lists a component for the update phase once it is live, started and
    // has an Update of its own.
    void JoinUpdates(Component* c);
    static bool UpdateDue(const Component* c) {
        return !c->updateIsEmpty_ && c->live_ && c->started_ && !c->destroyed_;
    }
    void MergeUpdateJoins();
    void VisitLateJoins(std::uint64_t below, std::uint64_t lastBefore, std::uint64_t& visited);
    void WakeComponent(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void RunStartPhase();
    void RunPhysicsPhase();
    void RunUpdatePhase();
    void RunDestroyPhase();
    void CollectDestroy(Object* o);

    std::unordered_set<std::string> names_;  // before slots_: outlives the objects
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveObjects_ = 0;
    std::vector<Component*> components_;  // creation order
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;
    // The components that update, in creation order; one that stopped being
    // due leaves at its next visit. Those that became due since the last
    // update phase wait in updateJoins_ (any order, possibly twice).
    std::vector<Component*> updating_;
    std::vector<Component*> updateJoins_;
    std::size_t lateJoinsSorted_ = 0;
    std::size_t lateCursor_ = 0;
    std::uint8_t moveChannelsOpen_ = 0;  // bit c: channel c is open
    std::vector<Object*> moved_[kMaxMoveChannels];
    std::vector<std::pair<const void*, int>> keyedChannels_;
    std::unique_ptr<RendererChanges> rendererChanges_;
    std::vector<Component*> pendingWake_;
    std::vector<Component*> pendingStart_;
    std::vector<Object*> pendingDestroy_;
    std::vector<std::function<void()>> input_;
    int creationDepth_ = 0;
    std::uint64_t lastSerial_ = 0;
    bool anyDestroyedComponents_ = false;

    Time time_;
    Scheduler scheduler_;
    Log log_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<ObjectPool> pool_;
    Screen screen_;
    Pointer pointer_;
    std::uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

// ---- template definitions ----

template <typename T>
T* World::FindObjectOfType(bool includeInactive) const {
    auto usable = [&](Component* c) {
        return !c->destroyed_ && !c->object().destroyed() &&
               (includeInactive || c->object().activeInHierarchy());
    };
    auto it = byType_.find(std::type_index(typeid(T)));
    if (it != byType_.end()) {
        for (Component* c : it->second) {
            if (usable(c)) return static_cast<T*>(c);
        }
    }
    for (Component* c : components_) {
        if (!usable(c)) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <typename T>
std::span<Component* const> World::ComponentsOfExactType() const {
    auto it = byType_.find(std::type_index(typeid(T)));
    if (it == byType_.end()) return {};
    return it->second;
}

template <typename T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    // Components are registered by their exact type, so one cast per type
    // tells whether a whole list qualifies; the result keeps creation order.
    std::vector<T*> out;
    int lists = 0;
    for (const auto& [type, list] : byType_) {
        if (list.empty() || !dynamic_cast<T*>(list.front())) continue;
        ++lists;
        for (Component* c : list) {
            if (c->destroyed_ || c->object().destroyed()) continue;
            if (!includeInactive && !c->object().activeInHierarchy()) continue;
            out.push_back(static_cast<T*>(c));
        }
    }
    if (lists > 1) {
        std::sort(out.begin(), out.end(),
                  [](const T* a, const T* b) { return a->creationSerial() < b->creationSerial(); });
    }
    return out;
}

}  // namespace ty
