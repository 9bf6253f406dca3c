#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace core {

/// One parameter value of an app event: an integer, a number or a text.
using AppEventValue = std::variant<int, double, std::string>;
/// The parameter map of an app event, ordered by name.
using AppEventParameters = std::map<std::string, AppEventValue, std::less<>>;

/// The social network's app-event service: the only calls the game makes of it.
///
/// Initialisation completes asynchronously; the completion callback runs on the game loop.
class AppEventService {
public:
    virtual ~AppEventService() = default;
    /// Starts initialising; `onInitComplete` runs once it is done (not inside this call).
    virtual void Initialize(std::function<void()> onInitComplete) = 0;
    virtual bool IsInitialized() const = 0;
    /// Logs one event: a name, an optional value to sum and a parameter map or none (null).
    virtual void LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                             const AppEventParameters* parameters) = 0;
};

}  // namespace core
