#include "round/AnalyticsManager.h"

#include <cstdio>
#include <variant>
#include <vector>

#include "core/GameAnalyticsService.h"
#include "core/Services.h"
#include "engine/GameplayEvents.h"

namespace arena {
namespace {

// The one-entry parameter map of the round events, kept so a report allocates no map node.
const core::AppEventParameters& LevelParameters(int level) {
    static core::AppEventParameters parameters{{"level", 0}};
    parameters.find("level")->second = level;
    return parameters;
}

}  // namespace
namespace {

constexpr std::string_view kGameAnalytics = "gameAnalytics";
constexpr std::string_view kAppEvents = "appEvents";

void ReportInitialize(std::string_view service) {
    engine::GameplayEvents::Report("analytics", {{"service", service}, {"op", "initialize"}});
}

void ReportProgression(core::ProgressionStatus status, std::string_view name) {
    engine::GameplayEvents::Report(
        "analytics",
        {{"service", kGameAnalytics}, {"op", "progression"}, {"status", core::ToString(status)}, {"name", name}});
}

void ReportDesign(std::string_view id) {
    engine::GameplayEvents::Report("analytics", {{"service", kGameAnalytics}, {"op", "design"}, {"id", id}});
}

// An app event as it reaches the service, with its parameters as one nested object.
void ReportLog(std::string_view name, const core::AppEventParameters* params) {
    if (!engine::GameplayEvents::listening()) return;
    std::vector<engine::GameplayField> values;
    if (params != nullptr) {
        values.reserve(params->size());
        for (const auto& [key, value] : *params) {
            if (const int* i = std::get_if<int>(&value)) {
                values.emplace_back(key, *i);
            } else if (const double* d = std::get_if<double>(&value)) {
                values.emplace_back(key, *d);
            } else {
                values.emplace_back(key, std::string_view(std::get<std::string>(value)));
            }
        }
    }
    engine::GameplayEvents::Report(
        "analytics",
        {{"service", kAppEvents}, {"op", "log"}, {"name", name}, {"params", engine::GameplayRecord(values)}});
}

void Progression(core::ProgressionStatus status, const std::string& name) {
    ReportProgression(status, name);
    core::Services::GameAnalytics().ProgressionEvent(status, name);
}

void Design(const std::string& id) {
    ReportDesign(id);
    core::Services::GameAnalytics().DesignEvent(id);
}

void SendAppEvent(core::AppEventService& service, const std::string& name, const core::AppEventParameters* params) {
    ReportLog(name, params);
    service.LogAppEvent(name, std::nullopt, params);
}

}  // namespace

std::string AnalyticsManager::ProgressionName(int level) {
    char buffer[16];
    // "00000": at least five digits with zeros in front; a negative number keeps its sign first.
    std::snprintf(buffer, sizeof buffer, level < 0 ? "-%05d" : "%05d", level < 0 ? -level : level);
    return buffer;
}

void AnalyticsManager::Initialize() {
    // A fresh queue in the slots of the last one. A round queues a few events (start, fail or
    // win, end); each slot starts with a one-entry map like theirs, whose node later copies reuse.
    m_savedCount = 0;
    constexpr std::size_t kSlots = 16;
    if (m_savedEvents.size() < kSlots) {
        m_savedEvents.reserve(kSlots);
        while (m_savedEvents.size() < kSlots) {
            SavedEvent& slot = m_savedEvents.emplace_back();
            slot.eventParams = LevelParameters(0);
        }
    }
    ReportInitialize(kAppEvents);
    core::Services::AppEvents().Initialize(&AnalyticsManager::SendSavedEvents);
    ReportInitialize(kGameAnalytics);
    core::Services::GameAnalytics().Initialize();
}

void AnalyticsManager::LogOrQueue(const std::string& name, const core::AppEventParameters* params) {
    core::AppEventService& appEvents = core::Services::AppEvents();
    if (appEvents.IsInitialized()) {
        SendAppEvent(appEvents, name, params);
    } else {
        // Only a queued event keeps a copy of its parameters, in a slot's storage (a map
        // assigned over reuses its nodes).
        if (m_savedCount == m_savedEvents.size()) m_savedEvents.emplace_back();
        SavedEvent& slot = m_savedEvents[m_savedCount++];
        slot.eventType = name;
        slot.hasParams = params != nullptr;
        if (params != nullptr) slot.eventParams = *params;
    }
}

void AnalyticsManager::FireRoundStartEvent(int level) {
    Progression(core::ProgressionStatus::Start, ProgressionName(level));
    LogOrQueue("levelStart", &LevelParameters(level));
}

void AnalyticsManager::FireRoundCompleteEvent(int level) {
    Progression(core::ProgressionStatus::Complete, ProgressionName(level));
    LogOrQueue("levelWin", &LevelParameters(level));
}

void AnalyticsManager::FireRoundFailEvent(int level) {
    Progression(core::ProgressionStatus::Fail, ProgressionName(level));
    LogOrQueue("levelFail", &LevelParameters(level));
}

void AnalyticsManager::FireRoundEndEvent(int level) {
    Design("round_end");
    LogOrQueue("levelEnd", &LevelParameters(level));
}

void AnalyticsManager::FireSingleEvent(const std::string& singleEvent) {
    Design(singleEvent);
    LogOrQueue(singleEvent, nullptr);
}

void AnalyticsManager::SendSavedEvents() {
    core::AppEventService& appEvents = core::Services::AppEvents();
    // By index: a listener may queue more while we walk. If logging throws, the queue stays.
    for (std::size_t i = 0; i < m_savedCount; ++i) {
        const SavedEvent e = m_savedEvents[i];
        SendAppEvent(appEvents, e.eventType, e.hasParams ? &e.eventParams : nullptr);
    }
    m_savedCount = 0;
}

}  // namespace arena
