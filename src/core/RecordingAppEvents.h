#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/AppEventService.h"

namespace core {

/// Records every call instead of sending it: the default service and the tests' double.
///
/// It reports itself initialised only when told (`CompleteInitialization`), so a test decides
/// when the queued events of the game are flushed.
class RecordingAppEvents final : public AppEventService {
public:
    struct Event {
        std::string name;
        std::optional<double> valueToSum;
        std::optional<AppEventParameters> parameters;  ///< empty when logged without a map

        /// "levelStart {level=1}", "levelEnd" (no map), "x {} sum=2" and so on.
        std::string ToString() const;
    };

    void Initialize(std::function<void()> onInitComplete) override;
    bool IsInitialized() const override { return initialized; }
    void LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                     const AppEventParameters* parameters) override;

    /// Marks the service ready and runs the pending completion callback (if any) once.
    void CompleteInitialization();

    std::vector<std::string> Lines() const;
    void Clear();

    bool initialized = false;
    int initializeCalls = 0;
    std::function<void()> pendingCallback;
    std::vector<Event> events;
};

/// Text of one parameter value: 1, 2.5 or "text".
std::string ToString(const AppEventValue& value);

}  // namespace core
