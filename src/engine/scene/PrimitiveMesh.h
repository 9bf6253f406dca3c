#pragma once

// Internal to the scene loader: the {"primitive": ...} mesh values of scene files.

#include "engine/scene/Json.h"
#include <optional>
#include <string>

#include "core/Vec2.h"
#include "core/Vec3.h"
#include "engine/Mesh.h"

namespace engine::detail {

struct PrimitiveParams {
    enum class Kind { Box, Quad, Cylinder, Sphere, Capsule, Cone } kind = Kind::Box;
    std::string name;
    core::Vec3 size{1.0f, 1.0f, 1.0f};  // box
    core::Vec2 quadSize{1.0f, 1.0f};    // quad
    float radius = 0.5f;
    float height = 1.0f;
    int segments = 24;
    int rings = 12;
};

/// Reads a primitive mesh value. On failure returns nullopt with `key` naming the offending key
/// of the object (empty: the value itself) and `error` saying what is wrong.
std::optional<PrimitiveParams> ReadPrimitive(const Json& value, std::string& key, std::string& error);

Mesh MakePrimitive(const PrimitiveParams& p);

}  // namespace engine::detail
