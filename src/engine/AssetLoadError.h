#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// A data file (image, animation controller, ...) that cannot be used. The message reads
/// "file: place: what is wrong", so it can be shown as it stands.
class AssetLoadError : public std::runtime_error {
public:
    explicit AssetLoadError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
