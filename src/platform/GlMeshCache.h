#pragma once

// Internal to the renderer: GPU copies of meshes, made on first use and kept while the mesh
// lives.

#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "engine/Mesh.h"

namespace platform::gl {

/// The vertex layout every mesh is drawn with: attribute 0 position, 1 normal, 2 colour
/// (normalised bytes), 3 texture coordinate.
struct GpuVertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];
    float uv[2];
};
static_assert(sizeof(GpuVertex) == 36);

/// Points attributes 0 to 3 of the bound vertex array at the bound GpuVertex buffer.
void SetVertexLayout();

/// One uploaded mesh: a vertex array of position, normal, colour and texture coordinate.
struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;  // 0: drawn as an unindexed triangle list
    GLsizei count = 0;
    engine::Bounds bounds{};
    bool closedBox = false;  // IsClosedBox (GlCoverage.h): opaque, it hides all behind its bounds
    // Every triangle's three corners have the same normal and colour (flat-shaded low-poly
    // props, the ground): the lit colour is the same all over a face.
    bool faceted = false;
    /// A closed box's triangles come face by face, in BoxFaceOf's order (GlCoverage.h): where
    /// each face's indices start (vertices, for an unindexed mesh) and how many; `uniform` when
    /// every corner on the face has the same normal and colour, which are then those below.
    struct Face {
        GLsizei first = 0;
        GLsizei count = 0;
        bool uniform = false;
        float normal[3] = {0, 0, 0};
        std::uint8_t color[4] = {0, 0, 0, 0};
    };
    std::array<Face, 6> faces{};  // closed boxes only
};

/// Keyed by the mesh's address, checked against the owning shared_ptr's control block (a
/// weak_ptr held here keeps that block, so a new mesh at a reused address is told apart) and
/// against the arrays' sizes and storage (a mesh rebuilt in place uploads again).
///
/// A mesh with normals is drawn with them (smooth or flat as it was built); one without is
/// drawn flat: its triangles are split apart and each gets its face normal.
class GlMeshCache {
public:
    GlMeshCache();
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    /// The GPU copy (null for an empty mesh).
    const GpuMesh* Get(const std::shared_ptr<engine::Mesh>& mesh);
    /// Frees the copies of meshes that no longer exist.
    void Sweep();
    std::size_t size() const { return entries_.size(); }
    /// Meshes uploaded so far (again after a change included).
    std::size_t uploads() const { return uploads_; }

private:
    struct Entry {
        std::weak_ptr<engine::Mesh> owner;
        const void* positionsData = nullptr;
        const void* trianglesData = nullptr;
        std::size_t positions = 0;
        std::size_t triangles = 0;
        std::size_t normals = 0;
        std::size_t colors = 0;
        std::size_t uvs = 0;
        GpuMesh gpu;
    };
    static bool Matches(const Entry& e, const std::shared_ptr<engine::Mesh>& mesh);
    void Upload(const engine::Mesh& mesh, Entry& e);
    static void Free(GpuMesh& g);

    // Nodes come from a pool, so meshes made and dropped in play reuse the nodes of earlier ones.
    std::pmr::unsynchronized_pool_resource nodes_;
    std::pmr::unordered_map<const engine::Mesh*, Entry> entries_{&nodes_};
    std::vector<unsigned char> scratch_;  // vertex bytes, reused between uploads
    std::vector<std::uint32_t> indices_;  // likewise the index list
    std::size_t uploads_ = 0;
};

}  // namespace platform::gl
