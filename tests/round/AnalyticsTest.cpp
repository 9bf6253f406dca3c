/*
 * Fires round events through the static AnalyticsManager and reads back, as text lines, what two
 * recording services received. Game analytics lines arrive at once, while app events wait in
 * savedEvents until the app service completes its initialization and then go out in the order they
 * were fired. The manager and the services are shared by all the tests, so the fixture resets the
 * services and each test that fires events calls Initialize first, which empties the queue.
 */
#include <gtest/gtest.h>

#include "core/RecordingAppEvents.h"
#include "core/RecordingGameAnalytics.h"
#include "core/Services.h"
#include "round/AnalyticsManager.h"

using arena::AnalyticsManager;

namespace {

class Analytics : public ::testing::Test {
protected:
    // Reset on both sides of a test: recorded lines would otherwise carry over from an earlier
    // test or into a later one.
    void SetUp() override { core::Services::Reset(); }
    void TearDown() override { core::Services::Reset(); }
    core::RecordingGameAnalytics& game() { return core::Services::DefaultGameAnalytics(); }
    core::RecordingAppEvents& app() { return core::Services::DefaultAppEvents(); }
};

TEST_F(Analytics, ProgressionNamesHaveAtLeastFiveDigits) {
    EXPECT_EQ(AnalyticsManager::ProgressionName(1), "00001");
    EXPECT_EQ(AnalyticsManager::ProgressionName(42), "00042");
    EXPECT_EQ(AnalyticsManager::ProgressionName(123456), "123456");
    // The minus sign does not count as a digit: -42 is padded to five digits behind it, while
    // 123456 above is longer than five and is not cut.
    EXPECT_EQ(AnalyticsManager::ProgressionName(-42), "-00042");
}

TEST_F(Analytics, AppEventsWaitForTheServiceInOrderWhileGameAnalyticsGoAtOnce) {
    AnalyticsManager::Initialize();
    AnalyticsManager::FireRoundStartEvent(1);
    AnalyticsManager::FireRoundCompleteEvent(42);
    AnalyticsManager::FireSingleEvent("custom");
    EXPECT_EQ(game().Lines(), (std::vector<std::string>{"initialize", "progression start 00001",
                                                        "progression complete 00042", "design custom"}));
    EXPECT_TRUE(app().Lines().empty());
    app().CompleteInitialization();
    // The app events carry the plain round number, not the padded name used for the progression
    // lines.
    EXPECT_EQ(app().Lines(), (std::vector<std::string>{"levelStart {level=1}", "levelWin {level=42}", "custom"}));
    // Once the service is ready an event goes straight through and leaves nothing in the queue.
    AnalyticsManager::FireRoundFailEvent(3);
    EXPECT_EQ(app().Lines().back(), "levelFail {level=3}");
    EXPECT_TRUE(AnalyticsManager::savedEvents().empty());
}

TEST_F(Analytics, ANewSceneLoadDropsTheQueue) {
    AnalyticsManager::Initialize();
    AnalyticsManager::FireRoundStartEvent(1);
    AnalyticsManager::Initialize();
    EXPECT_TRUE(AnalyticsManager::savedEvents().empty());
    app().CompleteInitialization();
    EXPECT_TRUE(app().Lines().empty());
}

// The queue's slots outlive a load and keep the storage of what they held: an event queued
// in a slot that held parameters has none unless it brings its own, and more events than the
// slots made at load still queue in order.
TEST_F(Analytics, QueuedEventsInReusedSlotsCarryOnlyTheirOwnParameters) {
    AnalyticsManager::Initialize();
    AnalyticsManager::FireRoundStartEvent(1);
    AnalyticsManager::FireRoundFailEvent(2);
    AnalyticsManager::Initialize();
    AnalyticsManager::FireSingleEvent("custom");  // in the slot levelStart {level=1} held
    AnalyticsManager::FireRoundFailEvent(7);
    std::vector<std::string> expected{"custom", "levelFail {level=7}"};
    for (int i = 0; i < 20; ++i) {
        AnalyticsManager::FireRoundEndEvent(i);
        expected.push_back("levelEnd {level=" + std::to_string(i) + "}");
    }
    // Two events and twenty more make 22; the size counts the events waiting now, not the slots
    // kept from before.
    EXPECT_EQ(AnalyticsManager::savedEvents().size(), expected.size());
    app().CompleteInitialization();
    EXPECT_EQ(app().Lines(), expected);
    EXPECT_TRUE(AnalyticsManager::savedEvents().empty());
}

}  // namespace
