/*
 * Derives bounds and normals from a mesh's arrays and checks that the arrays agree. The three
 * methods do not call each other: bounds reads positions alone, RecalculateNormals skips triangles
 * it cannot use, and Validate returns the first mismatch it meets.
 */
#include "engine/Mesh.h"

#include <algorithm>

namespace engine {

Bounds Mesh::bounds() const {
    if (positions.empty()) return {};
    // Starting at the first vertex instead of zero keeps the origin from stretching the box: x
    // values 2 and 5 give 2..5, not 0..5.
    Bounds b{positions[0], positions[0]};
    for (const core::Vec3& p : positions) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), core::Vec3{});
    // Testing i + 2 leaves out an incomplete last triangle: 7 indices give two triangles and the
    // seventh is ignored.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const auto a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Clockwise winding seen from outside in a left-handed frame: (b - a) x (c - a) points out.
        const core::Vec3 n = core::Vec3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product is twice as long as the triangle's area, so adding it before
        // normalizing gives larger triangles more influence.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (core::Vec3& n : normals) n = n.Normalized();
}

std::string Mesh::Validate() const {
    const std::size_t n = positions.size();
    if (triangles.size() % 3 != 0)
        return "triangle index count " + std::to_string(triangles.size()) + " is not a multiple of 3";
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (triangles[i] >= n) {
            return "triangle index " + std::to_string(triangles[i]) + " at " + std::to_string(i) +
                   " is out of range (" + std::to_string(n) + " vertices)";
        }
    }
    if (!normals.empty() && normals.size() != n) return "normals count differs from vertex count";
    if (!colors.empty() && colors.size() != n) return "colours count differs from vertex count";
    if (!uvs.empty() && uvs.size() != n) return "texture coordinate count differs from vertex count";
    if (!boneWeights.empty() && boneWeights.size() != n) return "bone weight count differs from vertex count";
    for (std::size_t i = 0; i < boneWeights.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            const int b = boneWeights[i].boneIndex[k];
            // A slot with zero weight may hold any index. With 2 bind poses, a weighted slot must
            // name bone 0 or 1; negatives are ruled out before the unsigned cast.
            if (boneWeights[i].weight[k] != 0.0f && (b < 0 || static_cast<std::size_t>(b) >= bindposes.size())) {
                return "vertex " + std::to_string(i) + " names bone " + std::to_string(b) + " of " +
                       std::to_string(bindposes.size()) + " bind poses";
            }
        }
    }
    return {};
}

}  // namespace engine
