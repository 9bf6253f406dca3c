#pragma once

#include "core/AppEventService.h"
#include "core/GameAnalyticsService.h"
#include "core/HapticsService.h"
#include "core/KeyValueStore.h"
#include "core/SoundService.h"

namespace core {

class MemoryKeyValueStore;
class RecordingGameAnalytics;
class RecordingAppEvents;
class CountingHaptics;
class RecordingSound;

/// Where game code reaches the platform services.
///
/// Until the app installs its own, each accessor returns a default: an in-memory store,
/// recorders for the two analytics services, a counting haptics motor and a sound recorder, so tests and
/// headless runs need no set-up. Installed services are not owned and must outlive their use;
/// installing null puts the default back. Game-loop thread only.
class Services {
public:
    static KeyValueStore& Store();
    static GameAnalyticsService& GameAnalytics();
    static AppEventService& AppEvents();
    static HapticsService& Haptics();
    static SoundService& Sound();

    static void SetStore(KeyValueStore* store);
    static void SetGameAnalytics(GameAnalyticsService* service);
    static void SetAppEvents(AppEventService* service);
    static void SetHaptics(HapticsService* service);
    static void SetSound(SoundService* service);

    /// The defaults themselves, for tests to inspect.
    static MemoryKeyValueStore& DefaultStore();
    static RecordingGameAnalytics& DefaultGameAnalytics();
    static RecordingAppEvents& DefaultAppEvents();
    static CountingHaptics& DefaultHaptics();
    static RecordingSound& DefaultSound();

    /// Puts every default back and empties them (a fresh store, empty recorders, count 0).
    static void Reset();
};

}  // namespace core
