// The service accessors and their in-memory and recording defaults.
#include <gtest/gtest.h>

#include "core/CountingHaptics.h"
#include "core/MemoryKeyValueStore.h"
#include "core/RecordingAppEvents.h"
#include "core/RecordingGameAnalytics.h"
#include "core/Services.h"

namespace {

TEST(Services, DefaultsWorkWithoutSetUpAndInstalledServicesReplaceThem) {
    // The services are shared by the process, so anything an earlier test left behind is dropped
    // first.
    core::Services::Reset();
    core::KeyValueStore& store = core::Services::Store();
    EXPECT_EQ(store.GetInt("ui", 1), 1);
    store.SetInt("ui", 0);
    // The write through Store() must land in the default store, since nothing is installed yet.
    EXPECT_EQ(core::Services::DefaultStore().GetInt("ui", 1), 0);

    // An empty store of its own, so the fallback 1 comes back instead of the 0 saved above.
    // Passing nullptr brings back the default with its 0 intact, and does so before this local
    // goes out of scope.
    core::MemoryKeyValueStore mine;
    core::Services::SetStore(&mine);
    EXPECT_EQ(core::Services::Store().GetInt("ui", 1), 1);
    core::Services::SetStore(nullptr);
    EXPECT_EQ(core::Services::Store().GetInt("ui", 1), 0);

    core::Services::Haptics().Vibrate();
    EXPECT_EQ(core::Services::DefaultHaptics().count, 1);
    core::Services::Reset();
    EXPECT_FALSE(core::Services::Store().HasKey("ui"));
    EXPECT_EQ(core::Services::DefaultHaptics().count, 0);
}

TEST(Services, RecordersKeepTheCallsInOrderAndReadyOnlyWhenTold) {
    core::Services::Reset();
    core::Services::GameAnalytics().Initialize();
    core::Services::GameAnalytics().ProgressionEvent(core::ProgressionStatus::Fail, "00003");
    core::Services::GameAnalytics().DesignEvent("round_end");
    EXPECT_EQ(core::Services::DefaultGameAnalytics().Lines(),
              (std::vector<std::string>{"initialize", "progression fail 00003", "design round_end"}));

    core::AppEventService& events = core::Services::AppEvents();
    int flushed = 0;
    // Only hands over the callback; the recorder stays uninitialized until CompleteInitialization
    // is called.
    events.Initialize([&] { ++flushed; });
    EXPECT_FALSE(events.IsInitialized());
    const core::AppEventParameters level{{"level", 1}};
    events.LogAppEvent("levelStart", std::nullopt, &level);
    events.LogAppEvent("bonus", 2.0, nullptr);
    core::Services::DefaultAppEvents().CompleteInitialization();
    // The repeated completion must not run the callback again, hence one flush.
    core::Services::DefaultAppEvents().CompleteInitialization();
    EXPECT_TRUE(events.IsInitialized());
    EXPECT_EQ(flushed, 1);
    // Events logged before completion are kept in order; a missing sum or parameter set leaves no
    // trace in the line.
    EXPECT_EQ(core::Services::DefaultAppEvents().Lines(),
              (std::vector<std::string>{"levelStart {level=1}", "bonus sum=2"}));
    core::Services::Reset();
}

}  // namespace
