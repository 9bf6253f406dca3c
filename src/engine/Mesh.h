#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Rgba.h"
#include "core/Vec2.h"
#include "core/Vec3.h"

namespace engine {

/// Axis-aligned box in some space (local for meshes).
struct Bounds {
    core::Vec3 min{};
    core::Vec3 max{};
    core::Vec3 center() const { return (min + max) * 0.5f; }
    core::Vec3 size() const { return max - min; }
};

/// Triangle mesh data, shared by renderers and mesh colliders. Optional arrays are empty or
/// hold one entry per position.
struct Mesh {
    std::string name;
    std::vector<core::Vec3> positions;
    std::vector<core::Vec3> normals;
    std::vector<core::Rgba> colors;
    std::vector<core::Vec2> uvs;
    std::vector<std::uint32_t> triangles;  ///< three position indices per triangle, clockwise seen from outside

    int vertexCount() const { return static_cast<int>(positions.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    Bounds bounds() const;
    /// Smooth normals from the triangles (area-weighted), replacing any there were.
    void RecalculateNormals();
    /// Empty when the arrays fit together, else what is wrong (for load errors).
    std::string Validate() const;
};

}  // namespace engine
