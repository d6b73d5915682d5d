/*
 * Drives a World frame by frame and checks which calls its components and hooks receive, how often
 * and in what order. A case builds objects, attaches probes that count or journal their entry
 * points, runs Frame and compares the record. The expected results rest on one frame order: input,
 * start, physics, update, sequences, tweens, destruction, render. Destroy hides an object from
 * searches at once but frees it in the destruction phase, so after that frame cases use handles or
 * the journal, not the pointer.
 */
#include "platform/World.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "platform/Assert.h"
#include "platform/Tween.h"

namespace ty {
namespace {

// Counts the entry points it receives and records them in one shared journal.
class Counting : public Component {
public:
    explicit Counting(std::vector<std::string>* journal = nullptr) : journal_(journal) {}
    int awake = 0, enable = 0, start = 0, update = 0, disable = 0, destroy = 0;
    bool peerSeenInAwake = false;
    std::string peerName;  // a descendant Awake looks for

    void Awake() override {
        ++awake;
        Note("awake");
        // Looked up during Awake itself, so the flag tells whether the rest of the tree already
        // existed at that moment.
        if (!peerName.empty()) peerSeenInAwake = object().FindDescendant(peerName) != nullptr;
    }
    void OnEnable() override {
        ++enable;
        Note("enable");
    }
    void Start() override {
        ++start;
        Note("start");
    }
    void Update() override {
        ++update;
        Note("update");
    }
    void OnDisable() override {
        ++disable;
        Note("disable");
    }
    void OnDestroy() override {
        ++destroy;
        Note("destroy");
    }

private:
    // The object's name goes in front so that several components can share a journal and still be
    // told apart. Without a journal only the counters work.
    void Note(const char* what) {
        if (journal_) journal_->push_back(object().name() + ":" + what);
    }
    // Not owned. It must outlive every component that is still awake when the world ends, since
    // OnDestroy writes to it then.
    std::vector<std::string>* journal_;
};

class Other : public Component {};

constexpr float kFrame = 1.0f / 60.0f;

TEST(WorldLifecycle, RunsEntryPointsInOrderAcrossFrames) {
    World w;
    w.log().SetEcho(false);
    std::vector<std::string> j;
    Object* o = w.CreateObject("a");
    auto* c = o->AddComponent<Counting>(&j);
    // On an active object outside a creation scope, Awake and OnEnable run inside AddComponent;
    // Start waits for the next frame.
    EXPECT_EQ(c->awake, 1);
    EXPECT_EQ(c->enable, 1);
    EXPECT_EQ(c->start, 0);
    w.Frame(kFrame);
    w.Frame(kFrame);
    EXPECT_EQ(c->start, 1);
    EXPECT_EQ(c->update, 2);

    o->SetActive(false);
    w.Frame(kFrame);
    EXPECT_EQ(c->disable, 1);
    EXPECT_EQ(c->update, 2);
    // Reactivation calls OnEnable at once, but neither Awake nor Start a second time.
    o->SetActive(true);
    EXPECT_EQ(c->enable, 2);
    EXPECT_EQ(c->awake, 1);

    w.Destroy(o);
    EXPECT_EQ(c->destroy, 0);  // deferred to the end of the frame
    w.Frame(kFrame);
    // The third update belongs to the frame after Destroy: an object destroyed between frames
    // still updates once more, then gets disable before destroy.
    const std::vector<std::string> want = {"a:awake",   "a:enable",  "a:start",  "a:update",
                                           "a:update",  "a:disable", "a:enable", "a:update",
                                           "a:disable", "a:destroy"};
    EXPECT_EQ(j, want);
}

TEST(WorldLifecycle, CreationScopeWakesOnceEveryPeerExists) {
    World w;
    w.BeginCreation();
    Object* root = w.CreateObject("root");
    auto* c = root->AddComponent<Counting>();
    // Names an object that is created further down, so Awake can find it only if waking waits for
    // the scope to end.
    c->peerName = "late";
    w.BeginCreation();  // scopes nest: only the outermost end wakes
    w.CreateObject("late", root)->AddComponent<Counting>();
    w.EndCreation();
    EXPECT_EQ(c->awake, 0);
    w.EndCreation();
    EXPECT_EQ(c->awake, 1);
    EXPECT_TRUE(c->peerSeenInAwake);
}

TEST(WorldLifecycle, InstantiateWakesAfterTheWholeCopyIsBuilt) {
    World w;
    Counting* rootComp = nullptr;
    Prefab p{"thing",
             [&](Object& root) {
                 // The part is added after this component, so waking here at once would miss it.
                 // Instantiate holds Awake back until the builder has returned.
                 rootComp = root.AddComponent<Counting>();
                 rootComp->peerName = "part";
                 w.CreateObject("part", &root)->AddComponent<Other>();
             },
             nullptr};
    Object* o = w.Instantiate(p, nullptr, {1, 2, 3}, Quat::Identity());
    ASSERT_NE(rootComp, nullptr);
    EXPECT_TRUE(rootComp->peerSeenInAwake);
    EXPECT_EQ(rootComp->enable, 1);
    EXPECT_EQ(o->position(), (Vec3{1, 2, 3}));
}

TEST(WorldLifecycle, InactiveObjectWakesWhenFirstActivated) {
    World w;
    Object* parent = w.CreateObject("p");
    parent->SetActive(false);
    auto* c = w.CreateObject("c", parent)->AddComponent<Counting>();
    w.Frame(kFrame);
    EXPECT_EQ(c->awake, 0);
    // Wakes the child within this call, while its Start and first Update both fall in the next
    // frame.
    parent->SetActive(true);
    EXPECT_EQ(c->awake, 1);
    EXPECT_EQ(c->enable, 1);
    w.Frame(kFrame);
    EXPECT_EQ(c->start, 1);
    EXPECT_EQ(c->update, 1);
}

TEST(WorldDestroy, DestroyedObjectIsSkippedAndItsHandleResolvesToNull) {
    World w;
    Object* parent = w.CreateObject("parent");
    Object* child = w.CreateObject("child", parent);
    std::vector<std::string> j;
    child->AddComponent<Counting>(&j);
    // Taken while the child is alive, because the pointer itself cannot be used once the frame has
    // freed it.
    const ObjectHandle h = child->handle();
    w.Frame(kFrame);

    w.Destroy(parent);
    EXPECT_EQ(w.FindObjectOfType<Counting>(), nullptr);
    // Asking for inactive objects too does not bring back destroyed ones.
    EXPECT_TRUE(w.FindObjectsOfType<Counting>(true).empty());
    EXPECT_EQ(w.FindObject("child"), nullptr);
    w.Frame(kFrame);
    EXPECT_EQ(j.back(), "child:destroy");  // the component itself is freed now
    EXPECT_EQ(w.Resolve(h), nullptr);
    EXPECT_EQ(w.ObjectCount(), 0u);

    Object* reused = w.CreateObject("new");  // takes the freed slot
    // The index is the same, yet the old handle still resolves to null: a handle tells successive
    // users of one slot apart.
    EXPECT_EQ(reused->handle().index, h.index);
    EXPECT_EQ(w.Resolve(h), nullptr);
}

TEST(WorldDestroy, ObjectParentedUnderADestroyedObjectDiesWithIt) {
    World w;
    Object* parent = w.CreateObject("parent");
    // The parent stays in place until the frame's destruction phase, so children can still be
    // attached to it, and they are destroyed with it.
    w.Destroy(parent);
    Object* late = w.CreateObject("late", parent);
    Object* moved = w.CreateObject("moved");
    moved->SetParent(parent);
    const ObjectHandle hl = late->handle(), hm = moved->handle();
    w.Frame(kFrame);
    EXPECT_EQ(w.Resolve(hl), nullptr);
    EXPECT_EQ(w.Resolve(hm), nullptr);
    EXPECT_EQ(w.ObjectCount(), 0u);
}

TEST(WorldDestroy, WorldGoingAwayEndsOnlyComponentsThatWoke) {
    // A component that never woke (its object never active) set nothing up,
    // so it gets no OnDestroy: the same rule as a destroy during the game.
    std::vector<std::string> j;
    {
        World w;
        w.CreateObject("woke")->AddComponent<Counting>(&j);
        Object* asleep = w.CreateObject("asleep");
        asleep->SetActive(false);
        asleep->AddComponent<Counting>(&j);
        w.Frame(kFrame);
        // Drops the notes made so far, leaving just what the world's end writes. That is destroy
        // alone, with no disable before it.
        j.clear();
    }
    EXPECT_EQ(j, (std::vector<std::string>{"woke:destroy"}));
}

TEST(WorldFindObjectOfType, PrefersExactTypeThenDerived) {
    struct Base : Component {};
    struct Derived : Base {};
    World w;
    auto* d = w.CreateObject("d")->AddComponent<Derived>();
    EXPECT_EQ(w.FindObjectOfType<Base>(), d);
    auto* b = w.CreateObject("b")->AddComponent<Base>();
    // The exact type wins although the derived component was created first.
    EXPECT_EQ(w.FindObjectOfType<Base>(), b);
    b->object().SetActive(false);
    EXPECT_EQ(w.FindObjectOfType<Base>(), d);
    // With inactive ones included, the exact type wins again, even over an active derived
    // component.
    EXPECT_EQ(w.FindObjectOfType<Base>(true), b);
}

TEST(WorldFindObjectsOfType, ListsEveryMatchingTypeInCreationOrder) {
    struct Base : Component {};
    struct Left : Base {};
    struct Right : Base {};
    World w;
    auto* a = w.CreateObject("a")->AddComponent<Left>();
    auto* b = w.CreateObject("b")->AddComponent<Right>();
    auto* c = w.CreateObject("c")->AddComponent<Left>();
    w.CreateObject("x")->AddComponent<Other>();
    auto* d = w.CreateObject("d")->AddComponent<Base>();
    auto* hidden = w.CreateObject("e")->AddComponent<Right>();
    hidden->object().SetActive(false);
    // The types alternate in creation, so a list grouped by type would give a, c, b and fail here.
    EXPECT_EQ(w.FindObjectsOfType<Base>(), (std::vector<Base*>{a, b, c, d}));
    EXPECT_EQ(w.FindObjectsOfType<Base>(true), (std::vector<Base*>{a, b, c, d, hidden}));
    EXPECT_EQ(w.FindObjectsOfType<Right>(), (std::vector<Right*>{b}));
}

// One component that records every phase of the frame it takes part in.
class PhaseProbe : public Component {
public:
    std::vector<std::string>* j = nullptr;
    void Start() override { j->push_back("start"); }
    void Update() override {
        j->push_back("update");
        // The sequence waits for a next frame that the probe does not live to see, so no
        // "sequence" entry is expected.
        RunSequence(Seq(j));
        // Started during updates, the tween is applied in this same frame. Its lambda uses the
        // probe, which lives until the destruction phase after the tweens.
        world().tweens().Value(nullptr, 0, 1, 10, [this](float) { j->push_back("tween"); });
        world().Destroy(&object());
    }
    void OnDestroy() override { j->push_back("destroy"); }
    // Static with j as a parameter: the coroutine keeps its own copy of the pointer and does not
    // need the probe.
    static Sequence Seq(std::vector<std::string>* j) {
        co_await NextFrame{};
        j->push_back("sequence");
    }
};

TEST(WorldFrame, RunsPhasesInOrder) {
    World w;
    std::vector<std::string> j;
    w.CreateObject("probe")->AddComponent<PhaseProbe>()->j = &j;
    w.PostInput([&] { j.push_back("input"); });
    w.physicsStep = [&](float) {
        // A frame of 1/60 s makes four physics steps, so repeats are folded into one entry.
        if (j.empty() || j.back() != "physics") j.push_back("physics");
    };
    w.render = [&] { j.push_back("render"); };
    w.Frame(kFrame);
    // The probe destroys itself in its update, which also ends its sequence.
    const std::vector<std::string> want = {"input", "start",   "physics", "update",
                                           "tween", "destroy", "render"};
    EXPECT_EQ(j, want);
}

TEST(WorldFrame, SequencesRunAfterUpdatesAndBeforeTweens) {
    class Seq : public Component {
    public:
        std::vector<std::string>* j = nullptr;
        void Start() override {
            RunSequence(Run(j));
            world().tweens().Value(nullptr, 0, 1, 10, [this](float) { j->push_back("tween"); });
        }
        void Update() override { j->push_back("update"); }
        static Sequence Run(std::vector<std::string>* j) {
            for (;;) {
                // Hands control back on each turn; without this wait the loop would never let the
                // frame finish.
                co_await NextFrame{};
                j->push_back("sequence");
            }
        }
    };
    World w;
    std::vector<std::string> j;
    w.CreateObject("s")->AddComponent<Seq>()->j = &j;
    w.Frame(kFrame);  // started in the start phase: its next frame is the second
    w.Frame(kFrame);
    const std::vector<std::string> want = {"update", "tween", "update", "sequence", "tween"};
    EXPECT_EQ(j, want);
}

// At full speed a frame owes 4 steps of 1/240 s, times the time scale. At 0.125 it owes half a
// step, which is carried over, so a step comes in every second frame.
struct StepCase {
    float timeScale;
    std::vector<int> stepsPerFrame;  // for frames of 1/60 s
};

TEST(WorldPhysics, StepsFollowGameTime) {
    const StepCase cases[] = {
        {1.0f, {4, 4, 4, 4}},  {0.5f, {2, 2, 2, 2}},
        {0.25f, {1, 1, 1, 1}}, {0.125f, {0, 1, 0, 1, 0, 1}},  // half a step a frame
        {0.0f, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        World w;
        int steps = 0;
        float stepLength = 0;
        w.physicsStep = [&](float dt) {
            ++steps;
            stepLength = dt;
        };
        w.time().timeScale = c.timeScale;
        for (std::size_t f = 0; f < c.stepsPerFrame.size(); ++f) {
            steps = 0;
            w.Frame(kFrame);
            EXPECT_EQ(steps, c.stepsPerFrame[f]) << "scale " << c.timeScale << " frame " << f;
        }
        if (c.timeScale > 0) {
            // Slower time means fewer steps, not shorter ones. At scale 0 the hook never runs and
            // there is no length to check.
            EXPECT_EQ(stepLength, 1.0f / 240.0f);
        }
    }
}

TEST(WorldPhysics, LongStepsOverASecondKeepTheCountExact) {
    World w;
    w.Frame(0);  // nothing to step
    for (int i = 0; i < 600; ++i) w.Frame(kFrame);
    // 600 frames of 4 steps each. Rounding in the carried time must not lose or add a single step
    // over these ten seconds.
    EXPECT_EQ(w.time().physicsSteps, 2400u);
}

TEST(WorldPhysics, SlowFrameDropsStepsBeyondTheLimit) {
    World w;
    w.Frame(1.0f);  // 240 steps owed
    EXPECT_EQ(w.time().physicsSteps, static_cast<std::uint64_t>(w.time().maxStepsPerFrame));
    // Steps over the limit are dropped, not owed: this frame adds its own 4 and nothing from the
    // backlog.
    w.Frame(kFrame);
    EXPECT_EQ(w.time().physicsSteps, static_cast<std::uint64_t>(w.time().maxStepsPerFrame) + 4);
}

TEST(WorldRandom, SeededSequencesRepeatAndStayInRange) {
    World a, b;
    a.SeedRandom(42);
    b.SeedRandom(42);
    std::vector<int> seen(7, 0);
    for (int i = 0; i < 1000; ++i) {
        const int x = a.RandomRange(7);
        ASSERT_EQ(x, b.RandomRange(7));
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 7);
        ++seen[x];
    }
    // An even spread would put about 143 of the 1000 draws in each of the 7 slots, so 100 leaves
    // room for chance.
    for (int n : seen) EXPECT_GT(n, 100);
    // An empty range has no valid value to draw and gives 0.
    EXPECT_EQ(a.RandomRange(0), 0);
}

TEST(WorldDestroy, ObjectOfAnotherWorldIsRefusedAndReported) {
    World a, b;
    a.log().SetEcho(false);
    b.log().SetEcho(false);
    Object* mine = a.CreateObject("mine");
    Object* same = b.CreateObject("same slot");  // the index `mine` has in `a`
    // The case needs equal indexes: a Destroy that looked at the index alone would take `same` in
    // place of `mine`.
    ASSERT_EQ(same->handle().index, mine->handle().index);
    b.Destroy(mine);
    // Destruction is deferred, so both worlds must run a frame before the survivors prove
    // anything.
    a.Frame(kFrame);
    b.Frame(kFrame);
    EXPECT_FALSE(mine->destroyed());
    EXPECT_EQ(a.Resolve(mine->handle()), mine);
    EXPECT_EQ(b.Resolve(same->handle()), same);
    EXPECT_TRUE(b.log().Contains("destroy an object through the world that made it"));
}

#if TY_CHECKS_ON
TEST(WorldDeathTest, MisusedFrameLoopAndCreationScopesNameTheFix) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(World().EndCreation(), "pair every EndCreation with an earlier BeginCreation");
    EXPECT_DEATH(World().Frame(-kFrame), "pass Frame the real seconds since the last frame");
    // NaN makes every ordered comparison false, so a check for negative time alone would let it
    // through.
    EXPECT_DEATH(World().Frame(std::nanf("")), "pass Frame the real seconds since the last frame");
}
#endif

}  // namespace
}  // namespace ty

namespace ty {
namespace {

// Enables or disables another component from its own update.
class Toggler : public Component {
public:
    Component* target = nullptr;
    bool enable = true;
    void Update() override {
        if (target) target->SetEnabled(enable);
        // Acts once; later frames leave the other component alone.
        target = nullptr;
    }
};

// The update phase visits only the components that update, yet a component
// that becomes due during it updates in the same frame exactly when a pass
// over every component in creation order would still reach it.
TEST(WorldUpdate, ComponentEnabledDuringUpdatesFollowsCreationOrder) {
    struct Case {
        bool togglerFirst;                 // created before the component it enables
        std::vector<std::string> journal;  // of the frame in which it is enabled
    };
    // With the toggler first, the pass has yet to reach "late", which then updates in the same
    // frame. With the toggler second, its place has already gone by and it waits for the next
    // frame.
    const Case cases[] = {{true, {"late:enable", "late:update", "after:update"}},
                          {false, {"late:enable", "after:update"}}};
    for (const Case& c : cases) {
        std::vector<std::string> j;  // outlives the world, whose end the components note
        World w;
        Toggler* toggler = nullptr;
        if (c.togglerFirst) toggler = w.CreateObject("t")->AddComponent<Toggler>();
        auto* late = w.CreateObject("late")->AddComponent<Counting>(&j);
        if (!c.togglerFirst) toggler = w.CreateObject("t")->AddComponent<Toggler>();
        w.CreateObject("after")->AddComponent<Counting>(&j);
        w.Frame(kFrame);  // all started; each updated once
        late->SetEnabled(false);
        w.Frame(kFrame);
        // Removes the start-up and disable notes, so the journal holds just the frame in which
        // "late" is enabled.
        j.clear();
        toggler->target = late;
        w.Frame(kFrame);
        EXPECT_EQ(j, c.journal) << c.togglerFirst;
        j.clear();
        w.Frame(kFrame);
        // From the next frame on both cases agree, and "late" is back in its creation place, ahead
        // of "after".
        EXPECT_EQ(j, (std::vector<std::string>{"late:update", "after:update"})) << c.togglerFirst;
    }
}

TEST(WorldUpdate, DeactivatedObjectStopsAndReactivatedOneResumesUpdating) {
    World w;
    Object* o = w.CreateObject("o");
    auto* a = o->AddComponent<Counting>();
    auto* b = w.CreateObject("b")->AddComponent<Counting>();
    w.Frame(kFrame);
    o->SetActive(false);
    w.Frame(kFrame);
    w.Frame(kFrame);
    EXPECT_EQ(a->update, 1);
    o->SetActive(true);
    o->SetActive(false);  // off and on again before the next update phase
    o->SetActive(true);
    w.Frame(kFrame);
    EXPECT_EQ(a->update, 2) << "updated once, not once per time it was enabled";
    // Four frames have run, so b was neither skipped nor updated twice while its neighbour left
    // and rejoined the list.
    EXPECT_EQ(b->update, 4);
    w.Destroy(o);
    w.Frame(kFrame);  // the destroyed component leaves the list before it is freed
    w.Frame(kFrame);
    EXPECT_EQ(b->update, 6);
}

TEST(WorldMoveChannel, ListsEachMovedObjectOnceUntilTaken) {
    World w;
    const int channel = w.OpenMoveChannel();
    ASSERT_GE(channel, 0);
    Object* parent = w.CreateObject("parent");
    Object* child = w.CreateObject("child", parent);
    Object* still = w.CreateObject("still");
    std::vector<Object*> moved;
    w.TakeMoved(channel, moved);  // the creation under a parent moved the child
    // The two objects created without a parent are not listed, as creation alone does not count as
    // a move.
    EXPECT_EQ(moved, std::vector<Object*>{child});

    parent->SetLocalPosition({1, 0, 0});
    parent->SetLocalRotation(FromEuler(0, 30, 0));
    child->SetParent(nullptr);
    w.TakeMoved(channel, moved);
    // The parent changed twice, and the child moved with it and was then reparented, yet each is
    // listed once, in the order they first moved.
    EXPECT_EQ(moved, (std::vector<Object*>{parent, child}));
    w.TakeMoved(channel, moved);
    // Taking empties the channel, and the two objects left in the vector from the last call are
    // cleared as well.
    EXPECT_TRUE(moved.empty());

    // A second channel lists on its own; a destroyed object leaves both.
    const int other = w.OpenMoveChannel();
    still->SetLocalScale({2, 2, 2});
    child->SetPosition({0, 1, 0});
    w.TakeMoved(other, moved);
    // The new channel knows nothing of moves made before it was opened, so the parent is missing.
    EXPECT_EQ(moved, (std::vector<Object*>{still, child}));
    w.Destroy(child);
    w.Frame(kFrame);
    w.TakeMoved(channel, moved);
    // These moves were still waiting in the first channel. The child was freed in the frame, so
    // keeping it listed would hand out a dangling pointer.
    EXPECT_EQ(moved, std::vector<Object*>{still});

    // A closed channel lists nothing, and opens again empty.
    w.CloseMoveChannel(channel);
    still->SetLocalPosition({3, 0, 0});
    // The closed channel's number is given out again, and the move made while it was closed must
    // not show up in it.
    EXPECT_EQ(w.OpenMoveChannel(), channel);
    w.TakeMoved(channel, moved);
    EXPECT_TRUE(moved.empty());
}

}  // namespace
}  // namespace ty
