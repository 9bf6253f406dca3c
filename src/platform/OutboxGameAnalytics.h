#pragma once

#include "core/GameAnalyticsService.h"

namespace platform {

class AnalyticsOutbox;

/// The game-analytics service of a real run: each call becomes one outbox line,
///   {"time":"…Z","service":"gameAnalytics","op":"initialize"}
///   {…,"op":"progression","status":"start","name":"00001"}
///   {…,"op":"design","id":"round_end"}
class OutboxGameAnalytics final : public core::GameAnalyticsService {
public:
    explicit OutboxGameAnalytics(AnalyticsOutbox& outbox) : outbox_(&outbox) {}

    void Initialize() override;
    void ProgressionEvent(core::ProgressionStatus status, std::string_view progression) override;
    void DesignEvent(std::string_view eventId) override;

private:
    AnalyticsOutbox* outbox_;
};

}  // namespace platform
