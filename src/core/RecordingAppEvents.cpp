/*
 * Stores analytics calls as Event values in arrival order and turns them into text lines on
 * request. Initialize only counts the call and parks its callback; CompleteInitialization later
 * marks the recorder ready and runs that callback. Logging does not depend on the ready flag.
 */
#include "core/RecordingAppEvents.h"

#include <cstdio>

namespace core {

std::string ToString(const AppEventValue& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const double* d = std::get_if<double>(&value)) {
        char buffer[32];
        // %g keeps six significant digits and drops trailing zeros: 2.0 becomes 2, 1234567.0
        // becomes 1.23457e+06.
        std::snprintf(buffer, sizeof buffer, "%g", *d);
        return buffer;
    }
    return "\"" + std::get<std::string>(value) + "\"";
}

std::string RecordingAppEvents::Event::ToString() const {
    std::string line = name;
    // Tests for presence, not content, so an empty map still prints as {}.
    if (parameters) {
        line += " {";
        bool first = true;
        for (const auto& [key, value] : *parameters) {
            if (!first) line += ", ";
            first = false;
            // The core:: prefix is needed because the member ToString hides the free function
            // here.
            line += key + "=" + core::ToString(value);
        }
        line += "}";
    }
    if (valueToSum) {
        line += " sum=" + core::ToString(AppEventValue{*valueToSum});
    }
    return line;
}

void RecordingAppEvents::Initialize(std::function<void()> onInitComplete) {
    ++initializeCalls;
    pendingCallback = std::move(onInitComplete);
}

void RecordingAppEvents::LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                                     const AppEventParameters* parameters) {
    Event e{std::string(name), valueToSum, std::nullopt};
    // Copies the map, so the caller's may go away after the call.
    if (parameters != nullptr) e.parameters = *parameters;
    events.push_back(std::move(e));
}

void RecordingAppEvents::CompleteInitialization() {
    initialized = true;
    // Moved out first: the callback may call Initialize again, which sets a new one.
    std::function<void()> callback = std::move(pendingCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    pendingCallback = nullptr;
    if (callback) callback();
}

std::vector<std::string> RecordingAppEvents::Lines() const {
    std::vector<std::string> out;
    out.reserve(events.size());
    for (const Event& e : events) out.push_back(e.ToString());
    return out;
}

void RecordingAppEvents::Clear() {
    initialized = false;
    initializeCalls = 0;
    // Dropped without being run.
    pendingCallback = nullptr;
    events.clear();
}

}  // namespace core
