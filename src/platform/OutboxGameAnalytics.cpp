/*
 * Writes each analytics call to the outbox immediately as one JSON object. Line supplies the time,
 * service and operation, and each event method adds its own fields before handing the object over;
 * nothing is remembered between calls.
 */
#include "platform/OutboxGameAnalytics.h"

#include <nlohmann/json.hpp>

#include "platform/AnalyticsOutbox.h"

namespace platform {
namespace {

nlohmann::json Line(const char* op) {
    return nlohmann::json{{"time", AnalyticsOutbox::UtcNow()}, {"service", "gameAnalytics"}, {"op", op}};
}

}  // namespace

void OutboxGameAnalytics::Initialize() { outbox_->Write(Line("initialize")); }

void OutboxGameAnalytics::ProgressionEvent(core::ProgressionStatus status, std::string_view progression) {
    nlohmann::json line = Line("progression");
    line["status"] = core::ToString(status);
    line["name"] = progression;
    outbox_->Write(line);
}

void OutboxGameAnalytics::DesignEvent(std::string_view eventId) {
    nlohmann::json line = Line("design");
    line["id"] = eventId;
    outbox_->Write(line);
}

}  // namespace platform
