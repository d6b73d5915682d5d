#include "platform/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/World.h"

namespace ty {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A component that only owns sequences.
class Host : public Component {};

struct Probe {
    int resumed = 0;
    std::uint64_t endFrame = 0;
    bool localDestroyed = false;
};

// Sets its flag when the coroutine frame holding it is destroyed.
struct Sentinel {
    bool* flag;
    ~Sentinel() { *flag = true; }
};

Sequence GameWait(World* w, Probe* p, double s) {
    co_await WaitGameSeconds{s};
    p->endFrame = w->time().frame;
}

Sequence RealWait(World* w, Probe* p, double s) {
    co_await WaitRealSeconds{s};
    p->endFrame = w->time().frame;
}

class SequenceTest : public ::testing::Test {
protected:
    SequenceTest() {
        world.log().SetEcho(false);
        host = world.CreateObject("host")->AddComponent<Host>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    World world;
    Host* host = nullptr;
};

TEST_F(SequenceTest, OneSecondOfSixtiethsEndsOnFrameSixty) {
    Probe game, real;
    host->RunSequence(GameWait(&world, &game, 1.0));
    host->RunSequence(RealWait(&world, &real, 1.0));
    Frames(59);
    EXPECT_EQ(game.endFrame, 0u);
    EXPECT_EQ(real.endFrame, 0u);
    Frames(2);
    EXPECT_EQ(game.endFrame, 60u);
    EXPECT_EQ(real.endFrame, 60u);
}

TEST_F(SequenceTest, GameWaitStopsAtTimeScaleZeroRealWaitDoesNot) {
    Probe game, real;
    host->RunSequence(GameWait(&world, &game, 0.5));
    host->RunSequence(RealWait(&world, &real, 0.5));
    world.time().timeScale = 0;
    Frames(120);
    EXPECT_EQ(game.endFrame, 0u);
    EXPECT_EQ(real.endFrame, 30u);
    world.time().timeScale = 1;
    Frames(30);
    EXPECT_EQ(game.endFrame, 150u);
}

Sequence EveryFrame(World* w, std::vector<std::uint64_t>* frames) {
    for (;;) {
        co_await NextFrame{};
        frames->push_back(w->time().frame);
    }
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
    std::vector<std::uint64_t> frames;
    host->RunSequence(EveryFrame(&world, &frames));
    Frames(3);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2, 3}));
}

// Started from an update, a frame wait ends in the following frame, not in the
// sequence phase of the frame that started it.
TEST_F(SequenceTest, NextFrameStartedInUpdateEndsNextFrame) {
    class Starter : public Component {
    public:
        std::vector<std::uint64_t>* frames = nullptr;
        void Update() override {
            if (world().time().frame == 2) RunSequence(EveryFrame(&world(), frames));
        }
    };
    std::vector<std::uint64_t> frames;
    world.CreateObject("s")->AddComponent<Starter>()->frames = &frames;
    Frames(4);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{3, 4}));
}

Sequence PhysicsSteps(World* w, std::vector<std::uint64_t>* steps, int count) {
    for (int i = 0; i < count; ++i) {
        co_await NextPhysicsStep{};
        steps->push_back(w->time().physicsSteps);
    }
}

TEST_F(SequenceTest, NextPhysicsStepResumesAfterEachStep) {
    std::vector<std::uint64_t> stepsSeen;
    std::uint64_t stepsRun = 0;
    world.physicsStep = [&](float) { ++stepsRun; };
    host->RunSequence(PhysicsSteps(&world, &stepsSeen, 6));
    Frames(2);
    // Steps 1..4 run in the first frame, 5..8 in the second; the sequence sees
    // each one right after it ran.
    EXPECT_EQ(stepsSeen, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(stepsRun, 8u);

    std::vector<std::uint64_t> paused;
    world.time().timeScale = 0;
    host->RunSequence(PhysicsSteps(&world, &paused, 1));
    Frames(5);
    EXPECT_TRUE(paused.empty());
}

Sequence Guarded(World* w, Probe* p) {
    // Never read: its destructor marks the frame's end when the loop is torn down.
    [[maybe_unused]] Sentinel s{&p->localDestroyed};
    for (;;) {
        co_await WaitGameSeconds{0.1};
        ++p->resumed;
        (void)w;
    }
}

TEST_F(SequenceTest, OwnerGoneOrInactiveEndsSequenceAndRunsLocalDestructors) {
    enum class End { Destroy, Deactivate, DeactivateParent, Disable, Stop };
    for (End how :
         {End::Destroy, End::Deactivate, End::DeactivateParent, End::Disable, End::Stop}) {
        World w;
        Object* parent = w.CreateObject("parent");
        auto* h = w.CreateObject("h", parent)->AddComponent<Host>();
        Probe p;
        SequenceId id = h->RunSequence(Guarded(&w, &p));
        ASSERT_NE(id, 0u);
        for (int i = 0; i < 7; ++i) w.Frame(kFrame);
        const int before = p.resumed;
        ASSERT_EQ(before, 1);
        switch (how) {
            case End::Destroy:
                w.Destroy(&h->object());
                break;
            case End::Deactivate:
                h->object().SetActive(false);
                break;
            case End::DeactivateParent:
                parent->SetActive(false);
                break;
            case End::Disable:
                h->SetEnabled(false);
                break;
            case End::Stop:
                h->StopSequence(id);
                break;
        }
        EXPECT_TRUE(p.localDestroyed) << static_cast<int>(how);
        EXPECT_FALSE(w.scheduler().IsRunning(id));
        if (how == End::Deactivate) h->object().SetActive(true);  // does not revive it
        for (int i = 0; i < 60; ++i) w.Frame(kFrame);
        EXPECT_EQ(p.resumed, before) << static_cast<int>(how);
    }
}

TEST_F(SequenceTest, InactiveOrDisabledComponentCannotStartSequences) {
    Probe p;
    host->SetEnabled(false);
    EXPECT_EQ(host->RunSequence(Guarded(&world, &p)), 0u);
    host->SetEnabled(true);
    host->object().SetActive(false);
    Probe q;
    EXPECT_EQ(host->RunSequence(Guarded(&world, &q)), 0u);
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
    host->object().SetActive(true);
    for (int i = 0; i < 30; ++i) world.Frame(kFrame);
    EXPECT_EQ(p.resumed + q.resumed, 0);
}

Sequence StopsItself(Host* self, Probe* p) {
    Sentinel s{&p->localDestroyed};
    co_await NextFrame{};
    self->StopAllSequences();
    ++p->resumed;  // the rest of this step still runs
    co_await NextFrame{};
    ++p->resumed;
}

Sequence DestroysOwner(Host* self, Probe* p) {
    Sentinel s{&p->localDestroyed};
    co_await NextFrame{};
    self->world().Destroy(&self->object());
    ++p->resumed;
    co_await NextFrame{};
    ++p->resumed;
}

Sequence DeactivatesOwner(Host* self, Probe* p) {
    Sentinel s{&p->localDestroyed};
    co_await NextFrame{};
    self->object().SetActive(false);
    ++p->resumed;
    co_await NextFrame{};
    ++p->resumed;
}

TEST_F(SequenceTest, SequenceEndingItsOwnLifeIsSafe) {
    using Make = Sequence (*)(Host*, Probe*);
    for (Make make : {&StopsItself, &DestroysOwner, &DeactivatesOwner}) {
        World w;
        auto* h = w.CreateObject("h")->AddComponent<Host>();
        Probe p;
        h->RunSequence(make(h, &p));
        for (int i = 0; i < 4; ++i) w.Frame(kFrame);
        EXPECT_EQ(p.resumed, 1);
        EXPECT_TRUE(p.localDestroyed);
        EXPECT_EQ(w.scheduler().RunningCount(), 0u);
    }
}

Sequence Child(std::vector<std::string>* log) {
    log->push_back("child runs");
    co_await NextFrame{};
    log->push_back("child resumed");
}

Sequence Parent(Host* self, std::vector<std::string>* log) {
    co_await NextFrame{};
    log->push_back("parent before");
    self->RunSequence(Child(log));
    log->push_back("parent after");
}

TEST_F(SequenceTest, SequenceStartedInsideAnotherRunsAtOnceToItsFirstWait) {
    std::vector<std::string> log;
    host->RunSequence(Parent(host, &log));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"parent before", "child runs", "parent after"}));
    Frames(1);
    EXPECT_EQ(log.back(), "child resumed");
}

Sequence NoWait(Probe* p) {
    ++p->resumed;
    co_return;
}

TEST_F(SequenceTest, SequenceWithoutWaitFinishesInStart) {
    Probe p;
    EXPECT_EQ(host->RunSequence(NoWait(&p)), 0u);
    EXPECT_EQ(p.resumed, 1);
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
}

TEST_F(SequenceTest, WorldShutdownEndsRunningSequences) {
    Probe p;
    {
        World w;
        auto* h = w.CreateObject("h")->AddComponent<Host>();
        h->RunSequence(Guarded(&w, &p));
        w.Frame(kFrame);
    }
    EXPECT_TRUE(p.localDestroyed);
}

}  // namespace
}  // namespace ty
