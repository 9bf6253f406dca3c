#pragma once

#include <numbers>

namespace core {

/// Degrees to radians and back: scene files and game code speak degrees, the maths radians.
inline constexpr double kDegToRadDouble = std::numbers::pi / 180.0;
inline constexpr double kRadToDegDouble = 180.0 / std::numbers::pi;
inline constexpr float kDegToRad = static_cast<float>(kDegToRadDouble);
inline constexpr float kRadToDeg = static_cast<float>(kRadToDegDouble);

}  // namespace core
