#pragma once

// Reading the small value shapes of scene files (numbers, vectors, colours) and describing a
// JSON value in an error message. Shared by the field reader and the asset loaders.

#include <nlohmann/json.hpp>
#include "engine/scene/Json.h"
#include <optional>
#include <string>
#include <string_view>

#include "core/Quat.h"
#include "core/Rgba.h"
#include "core/Vec2.h"
#include "core/Vec3.h"

namespace engine::json_values {

/// "a string (\"fast\")", "a number (3.5)", "an array of 2 values", "an object", "null", ...
std::string Describe(const Json& v);

/// Each returns nullopt when the value has another shape; `Expect...` below say what they want.
std::optional<float> Float(const Json& v);
/// An integral number within the range of int (3.0 counts, 3.5 does not).
std::optional<int> Int(const Json& v);
std::optional<core::Vec2> Vec2(const Json& v);           ///< [x, y]
std::optional<core::Vec3> Vec3(const Json& v);           ///< [x, y, z]
std::optional<core::Quat> EulerRotation(const Json& v);  ///< [x, y, z] in degrees
std::optional<core::Rgba> Color(const Json& v);          ///< [r, g, b(, a)] or "#rrggbb(aa)"

inline constexpr std::string_view kExpectVec2 = "expected [x, y]";
inline constexpr std::string_view kExpectVec3 = "expected [x, y, z]";
inline constexpr std::string_view kExpectEuler = "expected Euler angles in degrees [x, y, z]";
inline constexpr std::string_view kExpectColor =
    "expected a colour [r, g, b], [r, g, b, a] (0..1) or \"#rrggbb\" / \"#rrggbbaa\"";

/// RFC 6901 escaping of one key for a JSON pointer ("a/b" → "a~1b").
std::string PointerKey(std::string_view key);

}  // namespace engine::json_values
