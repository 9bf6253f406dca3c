#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace core {

/// Handle of one subscription to an `Event`; 0 is never handed out.
using EventSubscription = std::uint64_t;

/// A parameterless multicast event, usually a static member of the class that raises it.
///
/// Listeners run synchronously, in subscription order. A listener added or removed while
/// the event is being raised counts from the next raise: the running raise works on the
/// listener list as it was when it began. Raising allocates nothing.
class Event {
public:
    using Listener = std::function<void()>;

    /// Adds a listener; `owner` (optional) lets `UnsubscribeAll(owner)` remove it later.
    EventSubscription Subscribe(Listener listener, const void* owner = nullptr);
    /// Removes one listener; unknown or already removed handles are ignored.
    void Unsubscribe(EventSubscription subscription);
    /// Removes every listener added with this owner.
    void UnsubscribeAll(const void* owner);
    void Clear();

    void Raise();
    void operator()() { Raise(); }

    /// Number of listeners that the next raise would call.
    int ListenerCount() const;

private:
    struct Entry {
        EventSubscription id;
        const void* owner;
        Listener listener;
        // Serial of the newest raise running when the listener was removed, 0 while subscribed.
        std::uint64_t removedDuring = 0;
        bool removed = false;
    };
    void Remove(Entry& entry);
    void CompactIfIdle();

    std::deque<Entry> entries_;  // a deque keeps running listeners in place while others are added
    EventSubscription nextId_ = 1;
    std::uint64_t raiseSerial_ = 0;
    int raiseDepth_ = 0;
    bool hasRemoved_ = false;
};

}  // namespace core
