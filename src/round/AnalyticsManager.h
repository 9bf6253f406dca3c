#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/AppEventService.h"

namespace arena {

/// An app event waiting for the app-event service to report itself ready.
struct SavedEvent {
    std::string eventType;
    bool hasParams = false;
    /// Its parameters when `hasParams`; otherwise what an earlier event left (the storage is
    /// reused, so queuing a round event in play allocates nothing).
    core::AppEventParameters eventParams;
};

/// Relays round events to the game-analytics service (at once) and the app-event service
/// (queued until it is ready). Levels passed in are the stored level + 1.
class AnalyticsManager {
public:
    /// Once per scene load: a fresh queue, then both services are asked to initialise.
    static void Initialize();
    static void FireRoundStartEvent(int level);
    static void FireRoundCompleteEvent(int level);
    static void FireRoundFailEvent(int level);
    static void FireRoundEndEvent(int level);
    static void FireSingleEvent(const std::string& singleEvent);

    /// The level as at least five digits, zeros in front ("00001", "123456").
    static std::string ProgressionName(int level);
    static std::span<const SavedEvent> savedEvents() { return {m_savedEvents.data(), m_savedCount}; }

private:
    static void SendSavedEvents();
    static void LogOrQueue(const std::string& name, const core::AppEventParameters* params);

    // Slots made at the first load and kept, with their parameter nodes; the first
    // m_savedCount are the queue.
    static inline std::vector<SavedEvent> m_savedEvents;
    static inline std::size_t m_savedCount = 0;
};

}  // namespace arena
