#include "core/Services.h"

#include "core/CountingHaptics.h"
#include "core/MemoryKeyValueStore.h"
#include "core/RecordingAppEvents.h"
#include "core/RecordingGameAnalytics.h"

namespace core {
namespace {

struct Defaults {
    MemoryKeyValueStore store;
    RecordingGameAnalytics analytics;
    RecordingAppEvents appEvents;
    CountingHaptics haptics;
};

Defaults& TheDefaults() {
    static Defaults defaults;
    return defaults;
}

KeyValueStore* gStore = nullptr;
GameAnalyticsService* gAnalytics = nullptr;
AppEventService* gAppEvents = nullptr;
HapticsService* gHaptics = nullptr;

}  // namespace

KeyValueStore& Services::Store() { return gStore != nullptr ? *gStore : TheDefaults().store; }
GameAnalyticsService& Services::GameAnalytics() { return gAnalytics != nullptr ? *gAnalytics : TheDefaults().analytics; }
AppEventService& Services::AppEvents() { return gAppEvents != nullptr ? *gAppEvents : TheDefaults().appEvents; }
HapticsService& Services::Haptics() { return gHaptics != nullptr ? *gHaptics : TheDefaults().haptics; }

void Services::SetStore(KeyValueStore* store) { gStore = store; }
void Services::SetGameAnalytics(GameAnalyticsService* service) { gAnalytics = service; }
void Services::SetAppEvents(AppEventService* service) { gAppEvents = service; }
void Services::SetHaptics(HapticsService* service) { gHaptics = service; }

MemoryKeyValueStore& Services::DefaultStore() { return TheDefaults().store; }
RecordingGameAnalytics& Services::DefaultGameAnalytics() { return TheDefaults().analytics; }
RecordingAppEvents& Services::DefaultAppEvents() { return TheDefaults().appEvents; }
CountingHaptics& Services::DefaultHaptics() { return TheDefaults().haptics; }

void Services::Reset() {
    gStore = nullptr;
    gAnalytics = nullptr;
    gAppEvents = nullptr;
    gHaptics = nullptr;
    Defaults& d = TheDefaults();
    d.store.Clear();
    d.analytics.Clear();
    d.appEvents.Clear();
    d.haptics.count = 0;
}

}  // namespace core
