#pragma once

#include <span>
#include <vector>

#include "core/Matrix4x4.h"
#include "core/Vec3.h"
#include "engine/Mesh.h"

namespace engine {

class SkinnedMeshRenderer;
class Transform;

/// Local-to-world matrix of a transform (its own and every parent's scale, rotation and
/// position).
core::Matrix4x4 LocalToWorldMatrix(const Transform& t);

/// Linear-blend skinning on the CPU. Nothing runs it in a headless round: only whoever draws
/// or reads a skinned mesh (the GL renderer, a test) computes its pose.
///
/// Bone matrix i = bone i's local-to-world x bind pose i. A bone that is missing (an empty
/// entry of the bone list, or an index past its end, as clothing left unbound has) holds
/// the renderer's own local-to-world instead, so its vertices stay where the mesh was
/// modelled relative to the renderer rather than collapsing to the origin.
void ComputeBoneMatrices(const SkinnedMeshRenderer& renderer, std::vector<core::Matrix4x4>& out);

/// World positions and normals of `mesh` posed by `bones` (one per bind pose). A mesh
/// without bone weights follows `fallback` (the renderer's transform) rigidly. The outputs
/// are resized to the vertex count; their storage is reused.
void SkinVertices(const Mesh& mesh, std::span<const core::Matrix4x4> bones, const core::Matrix4x4& fallback,
                  std::vector<core::Vec3>& positions, std::vector<core::Vec3>& normals);

}  // namespace engine
