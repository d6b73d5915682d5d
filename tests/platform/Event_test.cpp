/*
 * Fixes how Event behaves when its subscribers change, raise again or destroy it while a delivery
 * is running. Handlers append to a log in the test, and comparing the whole log checks both who
 * was called and in what order. The remaining tests cover removal by owner and copying.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>

#include "platform/Assert.h"

#include <string>
#include <vector>

namespace ty {
namespace {

TEST(Event, SubscribedDuringDeliveryIsCalledOnlyByLaterOnes) {
    Event<int> e;
    std::vector<std::string> log;
    e.Subscribe([&](int v) {
        log.push_back("a" + std::to_string(v));
        // Only the value 1 subscribes, so the second raise adds no further handler and "late"
        // appears once.
        if (v == 1) e.Subscribe([&](int w) { log.push_back("late" + std::to_string(w)); });
    });
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
    e.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "late2"}));
}

TEST(Event, UnsubscribedDuringDeliveryIsNotCalled) {
    Event<> e;
    std::vector<std::string> log;
    // Declared before the first handler so that its lambda can refer to it; the real id is filled
    // in below, before the first raise.
    SubscriptionId b = 0;
    SubscriptionId a = e.Subscribe([&] {
        log.push_back("a");
        e.Unsubscribe(b);
        e.Unsubscribe(a);  // itself, while it runs
    });
    b = e.Subscribe([&] { log.push_back("b"); });
    e.Subscribe([&] { log.push_back("c"); });
    e.Raise();
    e.Raise();
    // The first raise logs "a", which removes b and itself, then "c"; the second finds only c.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "c"}));
    EXPECT_EQ(e.SubscriberCount(), 1u);
}

// The tool-change chain: a handler raises the same event again while it is
// being delivered; every subscriber sees the inner event before the outer
// delivery goes on.
TEST(Event, NestedRaiseCompletesBeforeOuterDeliveryContinues) {
    Event<std::string> changed;
    std::vector<std::string> log;
    changed.Subscribe([&](const std::string& tool) {
        log.push_back("A:" + tool);
        // The guard ends the recursion: "none" raises nothing more.
        if (tool == "move") changed.Raise("none");
    });
    changed.Subscribe([&](const std::string& tool) { log.push_back("B:" + tool); });
    changed.Subscribe([&](const std::string& tool) { log.push_back("C:" + tool); });
    changed.Raise("move");
    EXPECT_EQ(log, (std::vector<std::string>{"A:move", "A:none", "B:none", "C:none", "B:move",
                                             "C:move"}));
}

TEST(Event, UnsubscribeInNestedDeliveryHoldsForOuterDelivery) {
    Event<int> e;
    std::vector<std::string> log;
    SubscriptionId b = 0;
    e.Subscribe([&](int depth) {
        log.push_back("a" + std::to_string(depth));
        if (depth == 0) e.Raise(1);
    });
    b = e.Subscribe([&](int depth) {
        log.push_back("b" + std::to_string(depth));
        e.Unsubscribe(b);
    });
    e.Raise(0);
    // The inner delivery reaches b first, with depth 1, and b removes itself there. The outer
    // delivery then has to skip it, so there is no "b0".
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "a1", "b1"}));
    EXPECT_EQ(e.SubscriberCount(), 1u);
}

TEST(Event, UnsubscribeOwnerRemovesOnlyThatOwnersHandlers) {
    struct Listener {
        int calls = 0;
        void On(int) { ++calls; }
    };
    Event<int> e;
    Listener x, y;
    e.Subscribe(&x, &Listener::On);
    // The second argument makes x the owner of a plain lambda, so both ways of subscribing are
    // covered by one removal.
    e.Subscribe([&](int) { ++x.calls; }, &x);
    e.Subscribe(&y, &Listener::On);
    e.Raise(0);
    e.UnsubscribeOwner(&x);
    e.Raise(0);
    // Both of x's handlers ran in the first raise and neither in the second; y's single handler
    // ran in both.
    EXPECT_EQ(x.calls, 2);
    EXPECT_EQ(y.calls, 2);
    EXPECT_EQ(e.SubscriberCount(), 1u);
}

TEST(Event, CopyStartsWithoutSubscribers) {
    Event<> e;
    int calls = 0;
    e.Subscribe([&] { ++calls; });
    Event<> copy(e);
    copy.Raise();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(copy.HasSubscribers());
}

#if TY_CHECKS_ON
TEST(EventDeathTest, DestroyedByItsOwnHandlerNamesTheFix) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_DEATH evaluates run() in the child process only, so the deletion never happens in the
    // test process itself.
    auto run = [] {
        auto* e = new Event<>;
        e->Subscribe([e] { delete e; });
        e->Raise();
    };
    EXPECT_DEATH(run(), "do not destroy an event .* from its own handler");
}
#endif

}  // namespace
}  // namespace ty
