#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Matrix4x4.h"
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

/// Up to four bones that move one vertex, with weights that add up to 1 (unused slots 0).
struct BoneWeight {
    int boneIndex[4] = {0, 0, 0, 0};
    float weight[4] = {1.0f, 0.0f, 0.0f, 0.0f};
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
    /// Skinning: one entry per position (or none), and per bone the matrix that takes a mesh
    /// point into that bone's space as it stood when the mesh was bound to it.
    std::vector<BoneWeight> boneWeights;
    std::vector<core::Matrix4x4> bindposes;

    int vertexCount() const { return static_cast<int>(positions.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    Bounds bounds() const;
    /// Smooth normals from the triangles (area-weighted), replacing any there were.
    void RecalculateNormals();
    /// Empty when the arrays fit together, else what is wrong (for load errors).
    std::string Validate() const;
};

}  // namespace engine
