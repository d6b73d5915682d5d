#pragma once
// Multicast events, delivered synchronously in subscription order.
//
// Delivery rules, which hold however handlers nest:
// - a handler subscribed while the event is being delivered is not called by
//   that delivery, only by later ones;
// - a handler unsubscribed while the event is being delivered is not called
//   any more, also not by the delivery in progress;
// - a handler may raise the same event again (or any other): the nested
//   delivery runs to completion before the outer one goes on.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Assert.h"

namespace ty {

// Identifies one subscription of one event; 0 is never used.
using SubscriptionId = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // Copies of an object that carries an event start without subscribers:
    // subscriptions belong to the instance that was subscribed to.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }
    Event(Event&&) = delete;
    Event& operator=(Event&&) = delete;
    // Destroying an event from one of its own handlers pulls the delivery in
    // progress out from under it.
    ~Event() {
        TY_ASSERT(delivering_ == 0,
                  "do not destroy an event (or the object that holds it) from its own handler; "
                  "destroy the object through the world, which frees it at the end of the frame");
    }

    // Adds a handler. `owner` lets a component remove all of its handlers at
    // once (UnsubscribeOwner); it is never dereferenced.
    SubscriptionId Subscribe(Handler handler, const void* owner = nullptr) {
        SubscriptionId id = ++lastId_;
        slots_.push_back(Slot{id, owner, std::move(handler)});
        return id;
    }

    // Binds a member function: event.Subscribe(this, &Foo::HandleBar).
    template <typename T>
    SubscriptionId Subscribe(T* object, void (T::*method)(Args...)) {
        return Subscribe([object, method](Args... args) { (object->*method)(args...); }, object);
    }

    void Unsubscribe(SubscriptionId id) {
        for (auto& s : slots_) {
            if (s.id == id) Kill(s);
        }
        Compact();
    }

    void UnsubscribeOwner(const void* owner) {
        for (auto& s : slots_) {
            if (s.owner == owner && s.id != 0) Kill(s);
        }
        Compact();
    }

    void UnsubscribeAll() {
        for (auto& s : slots_) Kill(s);
        Compact();
    }

    bool HasSubscribers() const {
        for (const auto& s : slots_) {
            if (s.id != 0) return true;
        }
        return false;
    }

    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (const auto& s : slots_) n += s.id != 0 ? 1 : 0;
        return n;
    }

    void Raise(Args... args) {
        ++delivering_;
        // Only the handlers present when the delivery began are visited; the
        // vector may grow (or be compacted by nobody: compaction waits until
        // no delivery is running) while we walk it.
        const std::size_t count = slots_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (slots_[i].id == 0) continue;
            // Copy: the handler may unsubscribe itself, which clears its slot.
            Handler h = slots_[i].handler;
            h(args...);
        }
        --delivering_;
        Compact();
    }

    void operator()(Args... args) { Raise(args...); }

private:
    struct Slot {
        SubscriptionId id;
        const void* owner;
        Handler handler;
    };

    void Kill(Slot& s) {
        s.id = 0;
        s.owner = nullptr;
        if (delivering_ == 0) s.handler = nullptr;
    }

    void Compact() {
        if (delivering_ != 0) return;
        std::erase_if(slots_, [](const Slot& s) { return s.id == 0; });
    }

    std::vector<Slot> slots_;
    SubscriptionId lastId_ = 0;
    int delivering_ = 0;
};

}  // namespace ty
