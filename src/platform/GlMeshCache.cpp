#include "platform/GlMeshCache.h"

#include "platform/GlCoverage.h"

#include <cstdint>
#include <cstring>

namespace platform::gl {
namespace {

using Vertex = GpuVertex;

// Clamps, then rounds to nearest by adding a half before truncation: 0.5 gives 127.5 + 0.5 = 128,
// and 1 gives 255.
std::uint8_t ToByte(float v) {
    const float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

}  // namespace

void SetVertexLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps bytes 0..255 to 0..1 in the shader; without it a full channel would arrive as
    // 255.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(GpuVertex, uv)));
}

GlMeshCache::GlMeshCache() { entries_.reserve(256); }

GlMeshCache::~GlMeshCache() {
    for (auto& [mesh, e] : entries_) Free(e.gpu);
}

// Resetting the whole struct clears the names, so freeing twice is harmless.
void GlMeshCache::Free(GpuMesh& g) {
    if (g.vao != 0) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo != 0) glDeleteBuffers(1, &g.vbo);
    if (g.ebo != 0) glDeleteBuffers(1, &g.ebo);
    g = GpuMesh{};
}

bool GlMeshCache::Matches(const Entry& e, const std::shared_ptr<engine::Mesh>& mesh) {
    // Neither owner ordering before the other means both share one control block. This works on an
    // expired weak_ptr as well, so no lock is needed.
    const bool sameOwner = !e.owner.owner_before(mesh) && !mesh.owner_before(e.owner);
    const engine::Mesh& m = *mesh;
    // Addresses and lengths are compared, not contents, which keeps the check cheap enough for
    // each lookup.
    return sameOwner && e.positionsData == m.positions.data() && e.trianglesData == m.triangles.data() &&
           e.positions == m.positions.size() && e.triangles == m.triangles.size() && e.normals == m.normals.size() &&
           e.colors == m.colors.size() && e.uvs == m.uvs.size();
}

// The pointer refers into a map node, which stays put when the map grows, but Sweep may erase it
// once the mesh has died.
const GpuMesh* GlMeshCache::Get(const std::shared_ptr<engine::Mesh>& mesh) {
    if (!mesh || mesh->positions.empty() || mesh->triangles.size() < 3) return nullptr;
    // An existing entry keeps its GL names, so a changed mesh is uploaded into the same vertex
    // array and buffers.
    auto [it, inserted] = entries_.try_emplace(mesh.get());
    Entry& e = it->second;
    if (inserted || !Matches(e, mesh)) {
        e.owner = mesh;
        Upload(*mesh, e);
    }
    // A mesh with no drawable triangle keeps its entry with count 0, so later calls return null
    // without uploading again.
    return e.gpu.count > 0 ? &e.gpu : nullptr;
}

void GlMeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            // Entry has no destructor that frees GL names, so this must precede the erase.
            Free(it->second.gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlMeshCache::Upload(const engine::Mesh& m, Entry& e) {
    ++uploads_;
    e.positionsData = m.positions.data();
    e.trianglesData = m.triangles.data();
    e.positions = m.positions.size();
    e.triangles = m.triangles.size();
    e.normals = m.normals.size();
    e.colors = m.colors.size();
    e.uvs = m.uvs.size();
    e.gpu.bounds = m.bounds();
    e.gpu.closedBox = IsClosedBox(m);
    e.gpu.faces = {};

    const std::size_t n = m.positions.size();
    const bool hasNormals = m.normals.size() == n;
    const bool hasColors = m.colors.size() == n;
    const bool hasUvs = m.uvs.size() == n;
    // Only whole triangles whose indices are in range are drawn.
    std::size_t triCount = 0;
    for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        if (m.triangles[i] < n && m.triangles[i + 1] < n && m.triangles[i + 2] < n) ++triCount;
    }
    const std::size_t vertexCount = hasNormals ? n : triCount * 3;
    scratch_.resize(vertexCount * sizeof(Vertex));
    auto* out = reinterpret_cast<Vertex*>(scratch_.data());
    auto fill = [&](Vertex& v, std::uint32_t i, core::Vec3 normal) {
        const core::Vec3 p = m.positions[i];
        v = Vertex{{p.x, p.y, p.z}, {normal.x, normal.y, normal.z}, {255, 255, 255, 255}, {0.0f, 0.0f}};
        if (hasColors) {
            const core::Rgba c = m.colors[i];
            v.color[0] = ToByte(c.r);
            v.color[1] = ToByte(c.g);
            v.color[2] = ToByte(c.b);
            v.color[3] = ToByte(c.a);
        }
        if (hasUvs) {
            v.uv[0] = m.uvs[i].x;
            v.uv[1] = m.uvs[i].y;
        }
    };
    // A closed box's triangles are written face by face (each face's in their own order), so
    // that a face can be drawn alone; the order of a convex box's faces changes no pixel.
    const engine::Bounds bounds = e.gpu.bounds;
    auto onFace = [&](std::size_t i, int face) {
        if (face < 0) return true;
        const core::Vec3 p[3] = {m.positions[m.triangles[i]], m.positions[m.triangles[i + 1]],
                                 m.positions[m.triangles[i + 2]]};
        return BoxFaceOf(bounds, p) == face;
    };
    const int faces = e.gpu.closedBox ? 6 : 1;
    std::vector<std::uint32_t>& indices = indices_;
    indices.clear();
    std::size_t k = 0;  // vertices written, unindexed
    if (hasNormals) {
        for (std::uint32_t i = 0; i < n; ++i) fill(out[i], i, m.normals[i]);
        indices.reserve(triCount * 3);
    }
    for (int f = 0; f < faces; ++f) {
        const std::size_t start = hasNormals ? indices.size() : k;
        for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
            const std::uint32_t a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
            if (a >= n || b >= n || c >= n || !onFace(i, e.gpu.closedBox ? f : -1)) continue;
            if (hasNormals) {
                indices.insert(indices.end(), {a, b, c});
                continue;
            }
            // Clockwise seen from outside in a left-handed frame: (b - a) x (c - a) points out.
            const core::Vec3 face =
                core::Vec3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]).Normalized();
            fill(out[k++], a, face);
            fill(out[k++], b, face);
            fill(out[k++], c, face);
        }
        if (!e.gpu.closedBox) break;
        GpuMesh::Face& face = e.gpu.faces[static_cast<std::size_t>(f)];
        const std::size_t end = hasNormals ? indices.size() : k;
        face = {static_cast<GLsizei>(start), static_cast<GLsizei>(end - start), end > start, {}, {}};
        if (end == start) continue;
        const Vertex& first = out[hasNormals ? indices[start] : start];
        for (std::size_t j = start; j < end && face.uniform; ++j) {
            const Vertex& v = out[hasNormals ? indices[j] : j];
            face.uniform = std::memcmp(v.normal, first.normal, sizeof v.normal) == 0 &&
                           std::memcmp(v.color, first.color, sizeof v.color) == 0;
        }
        std::memcpy(face.normal, first.normal, sizeof face.normal);
        std::memcpy(face.color, first.color, sizeof face.color);
    }

    auto same = [&](std::size_t i, std::size_t j) {
        return std::memcmp(out[i].normal, out[j].normal, sizeof out[i].normal) == 0 &&
               std::memcmp(out[i].color, out[j].color, sizeof out[i].color) == 0;
    };
    e.gpu.faceted = true;
    for (std::size_t t = 0; t + 2 < (hasNormals ? indices.size() : vertexCount) && e.gpu.faceted; t += 3) {
        const std::size_t a = hasNormals ? indices[t] : t, b = hasNormals ? indices[t + 1] : t + 1,
                          c = hasNormals ? indices[t + 2] : t + 2;
        e.gpu.faceted = same(a, b) && same(a, c);
    }

    if (e.gpu.vao == 0) {
        glGenVertexArrays(1, &e.gpu.vao);
        glGenBuffers(1, &e.gpu.vbo);
    }
    glBindVertexArray(e.gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size()), scratch_.data(), GL_STATIC_DRAW);
    SetVertexLayout();
    if (hasNormals) {
        if (e.gpu.ebo == 0) glGenBuffers(1, &e.gpu.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        e.gpu.count = static_cast<GLsizei>(indices.size());
    } else {
        if (e.gpu.ebo != 0) {
            glDeleteBuffers(1, &e.gpu.ebo);
            e.gpu.ebo = 0;
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        e.gpu.count = static_cast<GLsizei>(vertexCount);
    }
    glBindVertexArray(0);
}

}  // namespace platform::gl
