#pragma once

// Internal to the renderer: skinned meshes posed on the CPU each frame they are drawn and
// streamed into a vertex buffer of their own (positions and normals in world space, so they
// draw with an identity model matrix through the ordinary mesh pass).
//
// Posing on the CPU keeps one shader for every mesh and costs little at the sizes drawn here
// (a pedestrian's body and clothing are a few hundred vertices); the buffers keep their size,
// so posing allocates nothing after a renderer's first frame.

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Matrix4x4.h"
#include "core/Vec3.h"
#include "engine/Mesh.h"
#include "platform/GlMeshCache.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace platform::gl {

class GlSkinnedMeshes {
public:
    GlSkinnedMeshes() = default;
    ~GlSkinnedMeshes();
    GlSkinnedMeshes(const GlSkinnedMeshes&) = delete;
    GlSkinnedMeshes& operator=(const GlSkinnedMeshes&) = delete;

    /// The renderer's mesh in its current pose (posed once per `frame`), or null when it
    /// has nothing to draw.
    const GpuMesh* Pose(const engine::SkinnedMeshRenderer& renderer, int frame);
    /// Frees every posed copy (the renderers of the old scene are gone).
    void Clear();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<engine::Mesh> mesh;
        std::vector<core::Matrix4x4> bones;
        std::vector<core::Vec3> positions;
        std::vector<core::Vec3> normals;
        std::vector<GpuVertex> vertices;
        GpuMesh gpu;
        int frame = -1;
    };
    void Build(const engine::Mesh& mesh, Entry& e);

    std::unordered_map<const engine::SkinnedMeshRenderer*, Entry> entries_;
};

}  // namespace platform::gl
