#pragma once

#include <string>
#include <vector>

#include "core/GameAnalyticsService.h"

namespace core {

/// Records every call instead of sending it: the default service and the tests' double.
class RecordingGameAnalytics final : public GameAnalyticsService {
public:
    struct Call {
        enum class Kind { Initialize, Progression, Design } kind;
        ProgressionStatus status = ProgressionStatus::Start;  ///< progression calls only
        std::string text;                                     ///< progression name or design event id

        /// "initialize", "progression start 00001" or "design round_end".
        std::string ToString() const;
    };

    void Initialize() override;
    void ProgressionEvent(ProgressionStatus status, std::string_view progression) override;
    void DesignEvent(std::string_view eventId) override;

    /// The calls as text, in order (see Call::ToString).
    std::vector<std::string> Lines() const;
    void Clear() { calls.clear(); }

    std::vector<Call> calls;
};

}  // namespace core
