/*
 * Appends each analytics call to one list as a tagged Call, so the order across the different
 * kinds is kept, and renders the list as text when asked.
 */
#include "core/RecordingGameAnalytics.h"

namespace core {

std::string RecordingGameAnalytics::Call::ToString() const {
    switch (kind) {
        case Kind::Initialize: return "initialize";
        case Kind::Progression: return "progression " + std::string(core::ToString(status)) + " " + text;
        case Kind::Design: return "design " + text;
    }
    // Reached only if kind holds a value outside the enumerators.
    return "?";
}

// The status is a filler here: ToString reads it for progression calls alone.
void RecordingGameAnalytics::Initialize() { calls.push_back({Call::Kind::Initialize, ProgressionStatus::Start, {}}); }

void RecordingGameAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view progression) {
    calls.push_back({Call::Kind::Progression, status, std::string(progression)});
}

void RecordingGameAnalytics::DesignEvent(std::string_view eventId) {
    calls.push_back({Call::Kind::Design, ProgressionStatus::Start, std::string(eventId)});
}

// Builds fresh strings, so the result is unaffected by later calls or Clear.
std::vector<std::string> RecordingGameAnalytics::Lines() const {
    std::vector<std::string> out;
    out.reserve(calls.size());
    for (const Call& c : calls) out.push_back(c.ToString());
    return out;
}

}  // namespace core
