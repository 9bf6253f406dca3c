/*
 * Routes each service request to an installed object or, when none is set, to a matching in-memory
 * default. The choice is made on every call from one pointer per service, so setters take effect
 * at the next accessor call. The defaults live together in a single object that Reset empties in
 * place.
 */
#include "core/Services.h"

#include "core/CountingHaptics.h"
#include "core/MemoryKeyValueStore.h"
#include "core/RecordingAppEvents.h"
#include "core/RecordingGameAnalytics.h"
#include "core/RecordingSound.h"

namespace core {
namespace {

struct Defaults {
    MemoryKeyValueStore store;
    RecordingGameAnalytics analytics;
    RecordingAppEvents appEvents;
    CountingHaptics haptics;
    RecordingSound sound;
};

// Built on first use, so code running during static initialisation in another source file can
// already ask for a service.
Defaults& TheDefaults() {
    static Defaults defaults;
    return defaults;
}

// Null means that the default is in use; the pointers are borrowed and never deleted here.
KeyValueStore* gStore = nullptr;
GameAnalyticsService* gAnalytics = nullptr;
AppEventService* gAppEvents = nullptr;
HapticsService* gHaptics = nullptr;
SoundService* gSound = nullptr;

}  // namespace

KeyValueStore& Services::Store() { return gStore != nullptr ? *gStore : TheDefaults().store; }
GameAnalyticsService& Services::GameAnalytics() {
    return gAnalytics != nullptr ? *gAnalytics : TheDefaults().analytics;
}
AppEventService& Services::AppEvents() { return gAppEvents != nullptr ? *gAppEvents : TheDefaults().appEvents; }
HapticsService& Services::Haptics() { return gHaptics != nullptr ? *gHaptics : TheDefaults().haptics; }
SoundService& Services::Sound() { return gSound != nullptr ? *gSound : TheDefaults().sound; }

// A reference obtained earlier from Store still points at the previous store.
void Services::SetStore(KeyValueStore* store) { gStore = store; }
void Services::SetGameAnalytics(GameAnalyticsService* service) { gAnalytics = service; }
void Services::SetAppEvents(AppEventService* service) { gAppEvents = service; }
void Services::SetHaptics(HapticsService* service) { gHaptics = service; }
void Services::SetSound(SoundService* service) { gSound = service; }

// Returns the default even while another store is installed, in its concrete type.
MemoryKeyValueStore& Services::DefaultStore() { return TheDefaults().store; }
RecordingGameAnalytics& Services::DefaultGameAnalytics() { return TheDefaults().analytics; }
RecordingAppEvents& Services::DefaultAppEvents() { return TheDefaults().appEvents; }
CountingHaptics& Services::DefaultHaptics() { return TheDefaults().haptics; }
RecordingSound& Services::DefaultSound() { return TheDefaults().sound; }

// Uninstalls services without touching their contents; only the defaults are cleared. References
// to the default objects stay valid because none is rebuilt.
void Services::Reset() {
    gStore = nullptr;
    gAnalytics = nullptr;
    gAppEvents = nullptr;
    gHaptics = nullptr;
    gSound = nullptr;
    Defaults& d = TheDefaults();
    d.store.Clear();
    d.analytics.Clear();
    d.appEvents.Clear();
    d.haptics.count = 0;
    d.sound.Clear();
}

}  // namespace core
