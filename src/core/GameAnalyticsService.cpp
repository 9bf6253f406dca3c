/*
 * Turns a progression status into its lowercase word; a value outside the enum gives a question
 * mark.
 */
#include "core/GameAnalyticsService.h"

namespace core {

std::string_view ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "?";
}

}  // namespace core
