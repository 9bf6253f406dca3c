/*
 * Keeps one entry of GL objects and scratch arrays per skinned renderer, keyed by the renderer's
 * address. Build prepares what stays the same from pose to pose (colours, texture coordinates,
 * indices and buffer sizes); Pose calls it when the mesh changes, then skins at most once per
 * frame number and overwrites the vertex buffer. Everything here, the destructor included, needs
 * the GL context current.
 */
#include "platform/GlSkinnedMeshes.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/Skinning.h"

namespace platform::gl {
namespace {

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void Free(GpuMesh& g) {
    if (g.vao != 0) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo != 0) glDeleteBuffers(1, &g.vbo);
    if (g.ebo != 0) glDeleteBuffers(1, &g.ebo);
    // Zeroed names make a second Free of the same mesh do nothing.
    g = GpuMesh{};
}

}  // namespace

GlSkinnedMeshes::~GlSkinnedMeshes() { Clear(); }

void GlSkinnedMeshes::Clear() {
    for (auto& [renderer, e] : entries_) Free(e.gpu);
    entries_.clear();
}

void GlSkinnedMeshes::Build(const engine::Mesh& m, Entry& e) {
    Free(e.gpu);
    const std::size_t n = m.positions.size();
    e.vertices.assign(n, GpuVertex{{0, 0, 0}, {0, 1, 0}, {255, 255, 255, 255}, {0, 0}});
    for (std::size_t i = 0; i < n; ++i) {
        GpuVertex& v = e.vertices[i];
        // Colours count only when there is one per vertex; otherwise the white set above stays.
        if (m.colors.size() == n) {
            v.color[0] = ToByte(m.colors[i].r);
            v.color[1] = ToByte(m.colors[i].g);
            v.color[2] = ToByte(m.colors[i].b);
            v.color[3] = ToByte(m.colors[i].a);
        }
        if (m.uvs.size() == n) {
            v.uv[0] = m.uvs[i].x;
            v.uv[1] = m.uvs[i].y;
        }
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(m.triangles.size());
    // A trailing partial triangle is dropped (7 indices give 2 triangles), and so is one naming a
    // vertex past the end, which would make GL read outside the buffer.
    for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        if (m.triangles[i] < n && m.triangles[i + 1] < n && m.triangles[i + 2] < n) {
            indices.insert(indices.end(), {m.triangles[i], m.triangles[i + 1], m.triangles[i + 2]});
        }
    }
    glGenVertexArrays(1, &e.gpu.vao);
    glGenBuffers(1, &e.gpu.vbo);
    glGenBuffers(1, &e.gpu.ebo);
    glBindVertexArray(e.gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
    // Reserves room without data. Pose fills it with glBufferSubData, which cannot grow a buffer,
    // so a changed vertex count has to come back through here.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(GpuVertex)), nullptr, GL_STREAM_DRAW);
    SetVertexLayout();
    // The vertex array records this binding, so it must be made before the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    e.gpu.count = static_cast<GLsizei>(indices.size());
}

const GpuMesh* GlSkinnedMeshes::Pose(const engine::SkinnedMeshRenderer& r, int frame) {
    const std::shared_ptr<engine::Mesh>& mesh = r.sharedMesh;
    if (!mesh || mesh->positions.empty() || mesh->triangles.size() < 3) return nullptr;
    Entry& e = entries_[&r];
    // Compares control blocks, not addresses, so a new mesh placed where a freed one stood still
    // counts as different.
    const bool sameMesh = !e.mesh.owner_before(mesh) && !mesh.owner_before(e.mesh) && !e.mesh.expired();
    if (!sameMesh || e.vertices.size() != mesh->positions.size()) {
        e.mesh = mesh;
        Build(*mesh, e);
        // The rebuilt buffer holds no vertices yet, so posing must run even if this renderer was
        // already posed this frame.
        e.frame = -1;
    }
    if (e.frame == frame) return e.gpu.count > 0 ? &e.gpu : nullptr;
    e.frame = frame;

    engine::ComputeBoneMatrices(r, e.bones);
    engine::SkinVertices(*mesh, e.bones, engine::LocalToWorldMatrix(r.transform()), e.positions, e.normals);
    // Without one normal per position, the upward normal from Build remains.
    const bool hasNormals = e.normals.size() == e.positions.size();
    // Starts from the first posed vertex, not zero, so the box doesn't stretch to the world
    // origin.
    engine::Bounds b{e.positions[0], e.positions[0]};
    for (std::size_t i = 0; i < e.positions.size(); ++i) {
        const core::Vec3 p = e.positions[i];
        GpuVertex& v = e.vertices[i];
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        if (hasNormals) {
            v.normal[0] = e.normals[i].x;
            v.normal[1] = e.normals[i].y;
            v.normal[2] = e.normals[i].z;
        }
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    e.gpu.bounds = b;
    glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(e.vertices.size() * sizeof(GpuVertex)),
                    e.vertices.data());
    return e.gpu.count > 0 ? &e.gpu : nullptr;
}

}  // namespace platform::gl
