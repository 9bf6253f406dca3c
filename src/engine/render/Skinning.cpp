/*
 * Poses skinned meshes on the CPU in two steps: ComputeBoneMatrices turns the bone transforms into
 * one matrix per bind pose, and SkinVertices blends those by vertex weight. Both write into
 * vectors the caller passes in.
 */
#include "engine/render/Skinning.h"

#include "engine/Transform.h"
#include "engine/render/Renderer.h"

namespace engine {

core::Matrix4x4 LocalToWorldMatrix(const Transform& t) {
    const core::Matrix4x4 local = core::Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    // The parent's matrix goes on the left, so a point passes through the local transform first
    // and the root's last.
    return t.parent() != nullptr ? LocalToWorldMatrix(*t.parent()) * local : local;
}

void ComputeBoneMatrices(const SkinnedMeshRenderer& renderer, std::vector<core::Matrix4x4>& out) {
    const core::Matrix4x4 own = LocalToWorldMatrix(renderer.transform());
    const Mesh* mesh = renderer.sharedMesh.get();
    const std::size_t count = mesh != nullptr ? mesh->bindposes.size() : 0;
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Transform* bone = i < renderer.bones.size() ? renderer.bones[i] : nullptr;
        out[i] = bone != nullptr ? LocalToWorldMatrix(*bone) * mesh->bindposes[i] : own;
    }
}

void SkinVertices(const Mesh& mesh, std::span<const core::Matrix4x4> bones, const core::Matrix4x4& fallback,
                  std::vector<core::Vec3>& positions, std::vector<core::Vec3>& normals) {
    const std::size_t n = mesh.positions.size();
    // Normals and weights count only when there is one per vertex, which keeps the indexing below
    // in range; otherwise the normals come out empty.
    const bool hasNormals = mesh.normals.size() == n;
    const bool skinned = mesh.boneWeights.size() == n && !bones.empty();
    positions.resize(n);
    normals.resize(hasNormals ? n : 0);
    for (std::size_t i = 0; i < n; ++i) {
        core::Matrix4x4 m;
        if (skinned) {
            const BoneWeight& w = mesh.boneWeights[i];
            // The blend is a sum, so it must start from all zeros. Weights 0.75 and 0.25 add three
            // quarters of one bone's matrix to a quarter of the other's.
            m = core::Matrix4x4{} * 0.0f;
            float total = 0.0f;
            for (int k = 0; k < 4; ++k) {
                const int b = w.boneIndex[k];
                if (w.weight[k] == 0.0f || b < 0 || static_cast<std::size_t>(b) >= bones.size()) continue;
                m += bones[static_cast<std::size_t>(b)] * w.weight[k];
                total += w.weight[k];
            }
            // No usable bone contributed, and a zero matrix would collapse the vertex to the
            // origin.
            if (total <= 0.0f) m = fallback;
        } else {
            m = fallback;
        }
        positions[i] = m.MultiplyPoint3x4(mesh.positions[i]);
        // Scale and blending change a normal's length, so it is brought back to unit length.
        if (hasNormals) normals[i] = m.MultiplyVector(mesh.normals[i]).Normalized();
    }
}

}  // namespace engine
