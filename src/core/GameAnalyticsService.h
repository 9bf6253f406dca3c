#pragma once

#include <string_view>

namespace core {

/// Status of a progression event: a level started, completed or failed.
enum class ProgressionStatus { Start, Complete, Fail };

/// "start", "complete" or "fail": the words the outbox and the recorders write.
std::string_view ToString(ProgressionStatus status);

/// The game-analytics service: the only three calls the game makes of it.
class GameAnalyticsService {
public:
    virtual ~GameAnalyticsService() = default;
    virtual void Initialize() = 0;
    /// One progression event; `progression` is the level name ("00001").
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view progression) = 0;
    /// One custom (design) event with its id.
    virtual void DesignEvent(std::string_view eventId) = 0;
};

}  // namespace core
