#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/EnabledList.h"

namespace {

struct Member {
    int enabledSlot_ = -1;
};

bool ListsExactly(const engine::EnabledList<Member>& list, std::vector<const Member*> expected) {
    std::vector<const Member*> got(list.items().begin(), list.items().end());
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    return got == expected;
}

// Leaving from the middle, from the end, twice, and joining again: every other member stays
// listed exactly once and knows its new place.
TEST(EnabledList, LeavingAndJoiningKeepEveryMemberListedOnce) {
    engine::EnabledList<Member> list;
    Member a, b, c, d;
    for (Member* m : {&a, &b, &c, &d}) list.Add(*m);
    list.Add(b);  // already in: no second entry
    EXPECT_TRUE(ListsExactly(list, {&a, &b, &c, &d}));

    list.Remove(b);
    EXPECT_TRUE(ListsExactly(list, {&a, &c, &d}));
    EXPECT_FALSE(engine::EnabledList<Member>::Contains(b));
    list.Remove(b);  // not in: nothing happens
    list.Remove(a);
    list.Remove(*list.items().back());  // the last entry
    EXPECT_EQ(list.items().size(), 1u);

    for (Member* m : {&a, &b, &c, &d}) list.Add(*m);
    EXPECT_TRUE(ListsExactly(list, {&a, &b, &c, &d}));
    for (Member* m : {&a, &b, &c, &d}) list.Remove(*m);
    EXPECT_TRUE(list.items().empty());
}

}  // namespace
