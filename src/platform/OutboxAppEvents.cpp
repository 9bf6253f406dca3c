/*
 * Turns app-event calls into JSON lines for the outbox and delays the completion callback by
 * counting frames. Initialize writes its line at once and arms the countdown; OnFrameEnd runs it
 * down, then marks the service initialised. Logging doesn't wait for that.
 */
#include "platform/OutboxAppEvents.h"

#include <nlohmann/json.hpp>

#include "platform/AnalyticsOutbox.h"

namespace platform {
namespace {

nlohmann::json Line(const char* op) {
    return nlohmann::json{{"time", AnalyticsOutbox::UtcNow()}, {"service", "appEvents"}, {"op", op}};
}

}  // namespace

void OutboxAppEvents::Initialize(std::function<void()> onInitComplete) {
    outbox_->Write(Line("initialize"));
    pending_ = std::move(onInitComplete);
    framesLeft_ = readyAfterFrames_ > 0 ? readyAfterFrames_ : 1;
}

void OutboxAppEvents::LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                                  const core::AppEventParameters* parameters) {
    nlohmann::json line = Line("log");
    line["name"] = name;
    line["valueToSum"] = valueToSum ? nlohmann::json(*valueToSum) : nlohmann::json(nullptr);
    if (parameters == nullptr) {
        line["params"] = nullptr;
    } else {
        nlohmann::json params = nlohmann::json::object();
        for (const auto& entry : *parameters) {
            const auto& key = entry.first;  // a plain name: clang 14 (the fuzz build) captures no bindings
            // Each alternative is assigned as its own type, so numbers and text keep their JSON
            // kinds.
            std::visit([&params, &key](const auto& v) { params[key] = v; }, entry.second);
        }
        line["params"] = std::move(params);
    }
    outbox_->Write(line);
}

void OutboxAppEvents::OnFrameEnd() {
    // Starting from 3, the first two frames return here and the third goes on; at 0 nothing is
    // pending.
    if (framesLeft_ == 0 || --framesLeft_ > 0) return;
    initialized_ = true;
    std::function<void()> callback = std::move(pending_);
    pending_ = nullptr;
    if (callback) callback();
}

}  // namespace platform
