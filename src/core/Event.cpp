/*
 * Keeps listeners in a deque and calls them in order. Removal has two stages: an entry is first
 * marked, then erased once no raise is running, so indices and references stay valid while
 * listeners run. Raises can nest; the depth counter tells when erasing is possible, and the
 * growing serial tells a raise whether a marked entry was removed before it began.
 */
#include "core/Event.h"

#include <algorithm>

namespace core {

EventSubscription Event::Subscribe(Listener listener, const void* owner) {
    const EventSubscription id = nextId_++;
    entries_.push_back(Entry{id, owner, std::move(listener)});
    return id;
}

void Event::Remove(Entry& entry) {
    if (entry.removed) return;
    entry.removed = true;
    // If raise 2 runs inside raise 1 and a listener is removed there, this stores 2: raises 1 and
    // 2 still call it, raise 3 skips it.
    entry.removedDuring = raiseDepth_ > 0 ? raiseSerial_ : 0;
    hasRemoved_ = true;
}

void Event::Unsubscribe(EventSubscription subscription) {
    for (Entry& e : entries_) {
        if (e.id == subscription) {
            Remove(e);
            break;
        }
    }
    CompactIfIdle();
}

// A null owner matches the listeners that were subscribed without one.
void Event::UnsubscribeAll(const void* owner) {
    for (Entry& e : entries_) {
        if (e.owner == owner) Remove(e);
    }
    CompactIfIdle();
}

void Event::Clear() {
    for (Entry& e : entries_) Remove(e);
    CompactIfIdle();
}

void Event::Raise() {
    const std::size_t count = entries_.size();
    if (count == 0) return;
    const std::uint64_t serial = ++raiseSerial_;
    ++raiseDepth_;
    // The destructor also runs when a listener throws, so the depth cannot stay raised and block
    // compaction.
    struct DepthGuard {
        Event& event;
        ~DepthGuard() {
            --event.raiseDepth_;
            event.CompactIfIdle();
        }
    } guard{*this};
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        // Removed before this raise began: skip. Removed during it: still called this time.
        if (e.removed && (e.removedDuring == 0 || e.removedDuring < serial)) continue;
        e.listener();
    }
}

int Event::ListenerCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

void Event::CompactIfIdle() {
    if (raiseDepth_ > 0 || !hasRemoved_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                   entries_.end());
    hasRemoved_ = false;
}

}  // namespace core
