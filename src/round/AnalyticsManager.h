#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/AppEventService.h"

namespace arena {

/// An app event waiting for the app-event service to report itself ready.
struct SavedEvent {
    std::string eventType;
    std::optional<core::AppEventParameters> eventParams;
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
    static const std::vector<SavedEvent>& savedEvents() { return m_savedEvents; }

private:
    static void SendSavedEvents();
    static void LogOrQueue(const std::string& name, const core::AppEventParameters* params);

    static inline std::vector<SavedEvent> m_savedEvents;
};

}  // namespace arena
