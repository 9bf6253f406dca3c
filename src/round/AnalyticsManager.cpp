#include "round/AnalyticsManager.h"

#include <cstdio>

#include "core/GameAnalyticsService.h"
#include "core/Services.h"

namespace arena {

std::string AnalyticsManager::ProgressionName(int level) {
    char buffer[16];
    // "00000": at least five digits with zeros in front; a negative number keeps its sign first.
    std::snprintf(buffer, sizeof buffer, level < 0 ? "-%05d" : "%05d", level < 0 ? -level : level);
    return buffer;
}

void AnalyticsManager::Initialize() {
    m_savedEvents = {};
    core::Services::AppEvents().Initialize(&AnalyticsManager::SendSavedEvents);
    core::Services::GameAnalytics().Initialize();
}

void AnalyticsManager::LogOrQueue(const std::string& name, std::optional<core::AppEventParameters> params) {
    core::AppEventService& appEvents = core::Services::AppEvents();
    if (appEvents.IsInitialized()) {
        appEvents.LogAppEvent(name, std::nullopt, params ? &*params : nullptr);
    } else {
        m_savedEvents.push_back(SavedEvent{name, std::move(params)});
    }
}

void AnalyticsManager::FireRoundStartEvent(int level) {
    core::Services::GameAnalytics().ProgressionEvent(core::ProgressionStatus::Start, ProgressionName(level));
    LogOrQueue("levelStart", core::AppEventParameters{{"level", level}});
}

void AnalyticsManager::FireRoundCompleteEvent(int level) {
    core::Services::GameAnalytics().ProgressionEvent(core::ProgressionStatus::Complete, ProgressionName(level));
    LogOrQueue("levelWin", core::AppEventParameters{{"level", level}});
}

void AnalyticsManager::FireRoundFailEvent(int level) {
    core::Services::GameAnalytics().ProgressionEvent(core::ProgressionStatus::Fail, ProgressionName(level));
    LogOrQueue("levelFail", core::AppEventParameters{{"level", level}});
}

void AnalyticsManager::FireRoundEndEvent(int level) {
    core::Services::GameAnalytics().DesignEvent("round_end");
    LogOrQueue("levelEnd", core::AppEventParameters{{"level", level}});
}

void AnalyticsManager::FireSingleEvent(const std::string& singleEvent) {
    core::Services::GameAnalytics().DesignEvent(singleEvent);
    LogOrQueue(singleEvent, std::nullopt);
}

void AnalyticsManager::SendSavedEvents() {
    core::AppEventService& appEvents = core::Services::AppEvents();
    // By index: a listener may queue more while we walk. If logging throws, the queue stays.
    for (std::size_t i = 0; i < m_savedEvents.size(); ++i) {
        const SavedEvent e = m_savedEvents[i];
        appEvents.LogAppEvent(e.eventType, std::nullopt, e.eventParams ? &*e.eventParams : nullptr);
    }
    m_savedEvents.clear();
}

}  // namespace arena
