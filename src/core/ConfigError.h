#pragma once

#include <stdexcept>
#include <string>

namespace core {

/// A component's configuration makes it unusable; the message is the fixed text the game
/// defines for that fault. The runtime reports it with the object's path and disables the
/// component.
class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace core
