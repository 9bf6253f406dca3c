/*
 * Fixes the order and lifetime rules of core::Event. Listeners note their calls in local strings
 * or counters captured by reference, and the tests compare these after one or more raises. Removal
 * goes by subscription id or by owner address.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Event.h"

namespace {

TEST(Event, ListenersRunInSubscriptionOrder) {
    core::Event e;
    std::string order;
    e.Subscribe([&] { order += "a"; });
    e.Subscribe([&] { order += "b"; });
    e.Subscribe([&] { order += "c"; });
    e.Raise();
    EXPECT_EQ(order, "abc");
}

TEST(Event, RaisingWithoutListenersDoesNothing) {
    core::Event e;
    e.Raise();
    EXPECT_EQ(e.ListenerCount(), 0);
}

TEST(Event, ChangesDuringARaiseCountFromTheNextRaise) {
    core::Event e;
    std::string order;
    // Declared ahead of the first listener, which captures it by reference: the id is assigned
    // only after that lambda is made, but before the raise reads it.
    core::EventSubscription b = 0;
    e.Subscribe([&] {
        order += "a";
        e.Unsubscribe(b);                    // b still runs in this raise
        e.Subscribe([&] { order += "n"; });  // n does not
    });
    b = e.Subscribe([&] { order += "b"; });
    e.Raise();
    EXPECT_EQ(order, "ab");
    order.clear();
    e.Raise();
    EXPECT_EQ(order, "an");  // b gone, n in; a subscribes another n for the raise after
}

TEST(Event, ListenerRemovingItselfIsSafeAndOwnersUnsubscribeTogether) {
    core::Event e;
    int self = 0, owned = 0;
    core::EventSubscription id = 0;
    id = e.Subscribe([&] {
        ++self;
        e.Unsubscribe(id);
    });
    // Only the address matters, as the key that ties both subscriptions together.
    const int owner = 0;
    e.Subscribe([&] { ++owned; }, &owner);
    e.Subscribe([&] { ++owned; }, &owner);
    e.Raise();
    e.UnsubscribeAll(&owner);
    e.Raise();
    EXPECT_EQ(self, 1);
    EXPECT_EQ(owned, 2);
    EXPECT_EQ(e.ListenerCount(), 0);
}

}  // namespace
