// The two outbox-backed analytics services share their line format, so they share this file.
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/AnalyticsOutbox.h"
#include "platform/OutboxAppEvents.h"
#include "platform/OutboxGameAnalytics.h"

namespace platform {
namespace {

// UTC with milliseconds, "2026-12-01T10:00:00.123Z".
std::string Now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Keeps the part below one second: 5123 ms leaves 123. Seconds and milliseconds come from the
    // same clock reading, so they can't disagree across a tick.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    // Fills the caller's struct, where plain gmtime would share a static one between threads.
    gmtime_r(&seconds, &utc);
    char buffer[40];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    // strftime returned the length without the terminator, 19 for a four-digit year, so the
    // fraction overwrites that terminator. Padding turns 7 ms into ".007Z".
    std::snprintf(buffer + n, sizeof buffer - n, ".%03dZ", static_cast<int>(ms));
    return buffer;
}

nlohmann::json Line(const char* service, const char* op) {
    return nlohmann::json{{"time", Now()}, {"service", service}, {"op", op}};
}

// An indent of -1 gives compact output, and JSON escapes line breaks inside strings, so an event
// stays on one line whatever its name contains.
void Write(AnalyticsOutbox& outbox, const nlohmann::json& line) {
    // Replace invalid UTF-8 rather than throwing: an event name is never worth a crash.
    outbox.Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace

void OutboxGameAnalytics::Initialize() { Write(*outbox_, Line("gameAnalytics", "initialize")); }

void OutboxGameAnalytics::ProgressionEvent(core::ProgressionStatus status, std::string_view progression) {
    nlohmann::json line = Line("gameAnalytics", "progression");
    line["status"] = core::ToString(status);
    line["name"] = progression;
    Write(*outbox_, line);
}

void OutboxGameAnalytics::DesignEvent(std::string_view eventId) {
    nlohmann::json line = Line("gameAnalytics", "design");
    line["id"] = eventId;
    Write(*outbox_, line);
}

void OutboxAppEvents::Initialize(std::function<void()> onInitComplete) {
    Write(*outbox_, Line("appEvents", "initialize"));
    pending_ = std::move(onInitComplete);
    // A setting of zero or less becomes 1, because 0 means no countdown. The callback therefore
    // never runs inside Initialize, but at the end of a frame at the earliest.
    framesLeft_ = readyAfterFrames_ > 0 ? readyAfterFrames_ : 1;
}

void OutboxAppEvents::LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                                  const core::AppEventParameters* parameters) {
    nlohmann::json line = Line("appEvents", "log");
    line["name"] = name;
    // The key is written even without a value, as null, which keeps "no value" distinct from 0.
    line["valueToSum"] = valueToSum ? nlohmann::json(*valueToSum) : nlohmann::json(nullptr);
    // A null map is logged as null, an empty one as {}.
    if (parameters == nullptr) {
        line["params"] = nullptr;
    } else {
        nlohmann::json params = nlohmann::json::object();
        for (const auto& [key, value] : *parameters) {
            std::visit([&params, &key](const auto& v) { params[key] = v; }, value);
        }
        line["params"] = std::move(params);
    }
    Write(*outbox_, line);
}

void OutboxAppEvents::OnFrameEnd() {
    // The zero test comes first, so an idle service never counts below zero, and one Initialize
    // leads to one completion.
    if (framesLeft_ == 0 || --framesLeft_ > 0) return;
    initialized_ = true;
    // The member is emptied before the call, so a callback that calls Initialize again can store a
    // new one without it being cleared afterwards.
    std::function<void()> callback = std::move(pending_);
    pending_ = nullptr;
    if (callback) callback();
}

}  // namespace platform
