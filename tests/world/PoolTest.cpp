/*
 * Checks how a pool hands out a fixed set of copies of a template. Make builds the pool and runs
 * one frame; Spawn then searches from a cursor for a free copy, places and activates it, and moves
 * the cursor past it. When no copy is free, the reuse flag decides between taking the copy at the
 * cursor and returning null. A test frees a copy by deactivating it.
 */
#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "world/Pool.h"

namespace {

class PoolTest : public testing_support::GameFixture {
protected:
    void Make(int size, bool reuse) {
        Load([&](engine::Scene& s) {
            engine::GameObject& templ = s.CreateObject("Spark");
            templ.SetActive(false);
            engine::GameObject& holder = s.CreateObject("Pool");
            pool = &holder.AddComponent<arena::Pool>();
            pool->_Template = &templ;
            pool->_PoolSize = size;
            pool->_SpawnActiveGosIfNoAvailable = reuse;
        });
        driver.Frame();
    }
    // An object that is not in the pool, null included, gives the number of copies, which matches
    // no valid index.
    int IndexOf(engine::GameObject* o) const {
        const auto& c = pool->copies();
        return static_cast<int>(std::find(c.begin(), c.end(), o) - c.begin());
    }
    arena::Pool* pool = nullptr;
};

TEST_F(PoolTest, MakesInactiveChildCopiesOnCreation) {
    Make(3, true);
    ASSERT_EQ(pool->copies().size(), 3u);
    for (engine::GameObject* c : pool->copies()) {
        EXPECT_FALSE(c->activeSelf());
        EXPECT_EQ(c->transform().parent(), &pool->transform());
    }
}

TEST_F(PoolTest, FreeCopiesGoRoundRobin) {
    Make(3, true);
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* o = pool->Spawn({1, 2, 3});
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->activeInHierarchy());
        EXPECT_EQ(o->transform().position(), (core::Vec3{1, 2, 3}));
        order.push_back(IndexOf(o));
        // Every copy is free again before the next Spawn, so the order 0, 1, 2, 0 comes from the
        // cursor; a search for the first free copy would give 0 each time.
        o->SetActive(false);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(PoolTest, SkipsBusyCopiesAndReusesInRoundRobinWhenAllBusy) {
    Make(3, true);
    pool->copies()[0]->SetActive(true);
    pool->copies()[2]->SetActive(true);
    // Copy 0 is busy, so the search steps on to copy 1 and leaves the cursor at 2.
    pool->SetNextIndex(0);
    EXPECT_EQ(IndexOf(pool->Spawn({})), 1);
    EXPECT_EQ(pool->nextIndex(), 2);
    // All three busy now: the copy at the cursor is reused and the cursor moves on.
    EXPECT_EQ(IndexOf(pool->Spawn({})), 2);
    EXPECT_EQ(pool->nextIndex(), 0);
}

TEST_F(PoolTest, NoReuseGivesNullAndTouchesNothing) {
    testing_support::LogCapture capture;
    Make(2, false);
    pool->Spawn({});
    pool->Spawn({});
    const int cursor = pool->nextIndex();
    EXPECT_EQ(pool->Spawn({5, 5, 5}), nullptr);
    EXPECT_EQ(pool->nextIndex(), cursor);
    EXPECT_EQ(capture.Count(core::LogLevel::Info, "No free objects and can't use active ones. Returning null"), 1);
}

TEST_F(PoolTest, ActiveCopyUnderAnInactiveParentCountsAsFree) {
    Make(2, false);
    engine::GameObject& hidden = scene().CreateObject("Hidden");
    hidden.SetActive(false);
    // Copy 0 is active itself but not in the hierarchy. With copy 1 busy and reuse off, Spawn
    // would return null if it looked only at the copy's own flag.
    pool->copies()[0]->transform().SetParent(&hidden.transform());
    pool->copies()[0]->SetActive(true);
    pool->copies()[1]->SetActive(true);
    EXPECT_EQ(IndexOf(pool->Spawn({})), 0);
}

TEST_F(PoolTest, AutoSpawnWaitsInitialDelayThenPeriod) {
    Make(10, true);
    pool->StartAutoSpawning({0, 0, 0}, 0.5f, 0.25f);
    auto active = [&] {
        int n = 0;
        for (auto* c : pool->copies()) n += c->activeSelf();
        return n;
    };
    driver.Frames(29, 1.0 / 60.0);  // 0.483 s
    EXPECT_EQ(active(), 0);
    driver.Frames(2, 1.0 / 60.0);  // past 0.5 s
    EXPECT_EQ(active(), 1);
    driver.Frames(15, 1.0 / 60.0);  // past 0.75 s
    EXPECT_EQ(active(), 2);
    pool->StopAutoSpawning();
    // One more second would bring about four more spawns at a period of 0.25 s.
    driver.Frames(60, 1.0 / 60.0);
    EXPECT_EQ(active(), 2);
}

}  // namespace
