/*
 * Generates box, quad, cylinder, cone, sphere and capsule meshes, and cuts boxes and cylinders
 * into fragments. MeshBuilder appends to a Mesh and settles the winding of triangles; the Add
 * helpers build boxes, curved sides and caps on top of it, for whole shapes and fragments alike.
 * Shapes are centred on the origin with their height along y. Fragments are built in the place
 * they have in the whole, then moved to their own origin, with the offset kept in `center`.
 * Vertices are repeated wherever normals or texture coordinates must differ.
 */
#include "engine/scene/ProceduralMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Random.h"

namespace engine {
namespace {

using core::Vec2;
using core::Vec3;

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Appends vertices and triangles; `Triangle` orders each triangle so that it is clockwise seen
// from the side `outward` points to, whatever order the caller listed the corners in.
class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh) : m_(mesh) {}

    // The three arrays grow together, so one index fits positions, normals and uvs alike. Triangle
    // reads positions by index, so corners must be added before the triangles that use them.
    std::uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m_.positions.push_back(p);
        m_.normals.push_back(n);
        m_.uvs.push_back(uv);
        return static_cast<std::uint32_t>(m_.positions.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward) {
        const Vec3 n = Vec3::Cross(m_.positions[b] - m_.positions[a], m_.positions[c] - m_.positions[a]);
        // With corners (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1); for an outward
        // direction of (0,0,-1) the dot product is -1, so b and c change places. Swapping two
        // corners reverses the winding without moving the triangle.
        if (Vec3::Dot(n, outward) < 0.0f) std::swap(b, c);
        m_.triangles.insert(m_.triangles.end(), {a, b, c});
    }
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, Vec3 outward) {
        // The corners must go in order around the edge: the quad is split along the diagonal from
        // a to c.
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    /// A flat face with corners in order around its edge; one normal for all.
    void FlatFace(const std::vector<Vec3>& corners, Vec3 normal) {
        const std::uint32_t first = static_cast<std::uint32_t>(m_.positions.size());
        // Texture coordinates from the face's own plane axes.
        const Vec3 u = (corners[1] - corners[0]).Normalized();
        // u follows the first edge, so the first two corners must be apart, and their order
        // decides which way the texture lies. v is at right angles to it within the face.
        const Vec3 v = Vec3::Cross(normal, u).Normalized();
        float minU = 1e30f, minV = 1e30f, maxU = -1e30f, maxV = -1e30f;
        for (const Vec3& p : corners) {
            minU = std::min(minU, Vec3::Dot(p, u)), maxU = std::max(maxU, Vec3::Dot(p, u));
            minV = std::min(minV, Vec3::Dot(p, v)), maxV = std::max(maxV, Vec3::Dot(p, v));
        }
        // Dividing by the extent stretches the texture once over the face whatever its size:
        // projections from -1.5 to 1.5 give 0 to 1. An extent close to zero is replaced by 1 to
        // avoid dividing by zero.
        const float du = maxU - minU > 1e-9f ? maxU - minU : 1.0f, dv = maxV - minV > 1e-9f ? maxV - minV : 1.0f;
        for (const Vec3& p : corners) {
            Vertex(p, normal, {(Vec3::Dot(p, u) - minU) / du, (Vec3::Dot(p, v) - minV) / dv});
        }
        // A fan from the first corner, which suits convex faces: four corners give (0,1,2) and
        // (0,2,3), fewer than three give nothing.
        for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) Triangle(first, first + i, first + i + 1, normal);
    }

private:
    Mesh& m_;
};

// Angle 0 lies on +x and angles grow towards +z.
Vec3 Ring(float angle, float radius, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

void AddBox(MeshBuilder& b, Vec3 lo, Vec3 hi) {
    // Corners 0 to 3 lie at lo.z and 4 to 7 at hi.z, in the same order around. Each face adds its
    // own four vertices, 24 in all, so the edges stay sharp instead of sharing blended normals.
    const Vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                       {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    b.FlatFace({c[0], c[1], c[2], c[3]}, Vec3::Back());
    b.FlatFace({c[5], c[4], c[7], c[6]}, Vec3::Forward());
    b.FlatFace({c[4], c[0], c[3], c[7]}, Vec3::Left());
    b.FlatFace({c[1], c[5], c[6], c[2]}, Vec3::Right());
    b.FlatFace({c[3], c[2], c[6], c[7]}, Vec3::Up());
    b.FlatFace({c[4], c[5], c[1], c[0]}, Vec3::Down());
}

// The curved side between angles a0 and a1 (in `steps` facets), from y0 to y1, smooth normals.
void AddCurvedSide(MeshBuilder& b, float radius, float y0, float y1, float a0, float a1, int steps) {
    std::uint32_t prevLo = 0, prevHi = 0;
    // One column more than there are facets. On a full turn the first and last columns lie at the
    // same place but have u = 0 and u = 1, so the texture does not run backwards across the last
    // facet.
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float a = a0 + (a1 - a0) * t;
        const Vec3 n = Ring(a, 1.0f, 0.0f);
        const std::uint32_t lo = b.Vertex(Ring(a, radius, y0), n, {t, 0.0f});
        const std::uint32_t hi = b.Vertex(Ring(a, radius, y1), n, {t, 1.0f});
        if (i > 0) {
            // The middle angle of the facet just closed. With 4 steps over a full turn, column 1
            // is at 90 degrees and this steps back 45.
            const Vec3 mid = Ring(a - (a1 - a0) / static_cast<float>(2 * steps), 1.0f, 0.0f);
            b.Quad(prevLo, lo, hi, prevHi, mid);
        }
        prevLo = lo, prevHi = hi;
    }
}

// A flat cap at height y: a fan from the axis over the arc a0..a1.
void AddCap(MeshBuilder& b, float radius, float y, float a0, float a1, int steps, Vec3 normal) {
    // The cap has vertices of its own, because those of the curved side carry normals that point
    // outwards.
    const std::uint32_t center = b.Vertex({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
    std::uint32_t prev = 0;
    for (int i = 0; i <= steps; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        const std::uint32_t v =
            b.Vertex(Ring(a, radius, y), normal, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        if (i > 0) b.Triangle(center, prev, v, normal);
        prev = v;
    }
}

}  // namespace

Mesh MakeBox(Vec3 size) {
    Mesh m;
    m.name = "Box";
    MeshBuilder b(m);
    AddBox(b, size * -0.5f, size * 0.5f);
    return m;
}

Mesh MakeQuad(Vec2 size) {
    Mesh m;
    m.name = "Quad";
    MeshBuilder b(m);
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    // The four vertices share one normal and the two triangles face -z alone; there is no back
    // side.
    const std::uint32_t v0 = b.Vertex({-hx, -hy, 0.0f}, Vec3::Back(), {0.0f, 0.0f});
    const std::uint32_t v1 = b.Vertex({hx, -hy, 0.0f}, Vec3::Back(), {1.0f, 0.0f});
    const std::uint32_t v2 = b.Vertex({hx, hy, 0.0f}, Vec3::Back(), {1.0f, 1.0f});
    const std::uint32_t v3 = b.Vertex({-hx, hy, 0.0f}, Vec3::Back(), {0.0f, 1.0f});
    b.Quad(v0, v1, v2, v3, Vec3::Back());
    return m;
}

Mesh MakeCylinder(float radius, float height, int segments) {
    // Fewer than three segments would not enclose an area.
    segments = std::max(segments, 3);
    Mesh m;
    m.name = "Cylinder";
    MeshBuilder b(m);
    const float h = height * 0.5f;
    AddCurvedSide(b, radius, -h, h, 0.0f, kTwoPi, segments);
    AddCap(b, radius, h, 0.0f, kTwoPi, segments, Vec3::Up());
    AddCap(b, radius, -h, 0.0f, kTwoPi, segments, Vec3::Down());
    return m;
}

Mesh MakeCone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Mesh m;
    m.name = "Cone";
    MeshBuilder b(m);
    const float h = height * 0.5f;
    // The slant normal leans up by atan(radius / height).
    const float len = std::sqrt(radius * radius + height * height);
    // For radius 3 and height 4, len is 5 and the normal goes 0.8 outwards and 0.6 up, at right
    // angles to the slant. A cone without any size gets a level normal instead of a division by
    // zero.
    const float ny = len > 0.0f ? radius / len : 0.0f, nr = len > 0.0f ? height / len : 1.0f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTwoPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const float am = (a0 + a1) * 0.5f;
        const auto slant = [&](float a) { return Vec3{std::cos(a) * nr, ny, std::sin(a) * nr}; };
        const float u0 = static_cast<float>(i) / static_cast<float>(segments);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        // The tip is repeated for every facet, as its normal follows the middle of that facet; one
        // shared tip could have only one normal.
        const std::uint32_t p = b.Vertex({0.0f, h, 0.0f}, slant(am), {(u0 + u1) * 0.5f, 1.0f});
        const std::uint32_t q0 = b.Vertex(Ring(a0, radius, -h), slant(a0), {u0, 0.0f});
        const std::uint32_t q1 = b.Vertex(Ring(a1, radius, -h), slant(a1), {u1, 0.0f});
        b.Triangle(p, q0, q1, slant(am));
    }
    AddCap(b, radius, -h, 0.0f, kTwoPi, segments, Vec3::Down());
    return m;
}

namespace {

// Rows of latitude from the top pole down; the caller stacks hemispheres with a y offset.
Mesh MakeRounded(const char* name, float radius, float straight, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Mesh m;
    m.name = name;
    MeshBuilder b(m);
    // Two hemispheres of rings/2 rows each (at least one), split by the straight part.
    const int half = std::max(1, rings / 2);
    struct Lat {
        float polar;  // angle from the top pole, 0..pi
        float y;
    };
    std::vector<Lat> lats;
    // Rows from the pole down to the equator, raised by half the straight part. With 12 rings,
    // half is 6 and this adds 7 rows.
    for (int i = 0; i <= half; ++i) {
        const float polar = std::numbers::pi_v<float> * 0.5f * static_cast<float>(i) / static_cast<float>(half);
        lats.push_back({polar, straight * 0.5f + radius * std::cos(polar)});
    }
    // Starts at the equator again, so that row occurs twice: in a capsule the two copies bound the
    // straight part.
    for (int i = 0; i <= half; ++i) {
        const float polar =
            std::numbers::pi_v<float> * 0.5f * (1.0f + static_cast<float>(i) / static_cast<float>(half));
        lats.push_back({polar, -straight * 0.5f + radius * std::cos(polar)});
    }
    const float top = lats.front().y, bottom = lats.back().y;
    const std::size_t cols = static_cast<std::size_t>(segments) + 1;
    const std::uint32_t first = static_cast<std::uint32_t>(m.positions.size());
    for (const Lat& l : lats) {
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = u * kTwoPi;
            // The normal depends on the angles alone. The offset of the hemisphere is already in
            // l.y, which is why the position takes its height from there.
            const Vec3 n{std::cos(a) * std::sin(l.polar), std::cos(l.polar), std::sin(a) * std::sin(l.polar)};
            const Vec3 p{n.x * radius, l.y, n.z * radius};
            b.Vertex(p, n, {u, top > bottom ? (l.y - bottom) / (top - bottom) : 0.0f});
        }
    }
    for (std::size_t r = 0; r + 1 < lats.size(); ++r) {
        // Both must match for a band to be skipped: the equator rows of a capsule share the angle
        // but differ in height, and the band between them is the straight wall.
        if (lats[r].y == lats[r + 1].y && lats[r].polar == lats[r + 1].polar) continue;  // no straight part
        for (std::size_t s = 0; s < static_cast<std::size_t>(segments); ++s) {
            const auto at = [&](std::size_t row, std::size_t col) {
                return first + static_cast<std::uint32_t>(row * cols + col);
            };
            const std::uint32_t a = at(r, s), bb = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            // The normals of the four corners add up to a direction that points out of the facet,
            // which is what Triangle needs to set the winding.
            const Vec3 out = (m.normals[a] + m.normals[bb] + m.normals[c] + m.normals[d]).Normalized();
            // Rows at a pole collapse to one point: skip the degenerate triangle there.
            if (r != 0) b.Triangle(a, bb, c, out);
            // In the last band c and d meet at the bottom pole. A capsule with a straight part, 24
            // segments and 12 rings has 13 bands, 11 with two triangles per segment and 2 with
            // one, 576 triangles in all.
            if (r + 2 != lats.size()) b.Triangle(a, c, d, out);
        }
    }
    return m;
}

}  // namespace

Mesh MakeSphere(float radius, int segments, int rings) { return MakeRounded("Sphere", radius, 0.0f, segments, rings); }

Mesh MakeCapsule(float radius, float height, int segments, int rings) {
    // The height includes both caps: radius 0.5 and height 2 leave a straight part of 1. A height
    // below twice the radius gives a plain sphere.
    return MakeRounded("Capsule", radius, std::max(0.0f, height - 2.0f * radius), segments, rings);
}

namespace {

// Moves a mesh so that the centre of its bounds is its origin; returns that centre.
Vec3 Recentre(Mesh& m) {
    // Adding the returned centre to the positions puts the mesh back where it was; normals are not
    // affected by the move.
    const Vec3 c = m.bounds().center();
    for (Vec3& p : m.positions) p -= c;
    return c;
}

}  // namespace

std::vector<MeshFragment> CutBox(Vec3 size, int nx, int ny, int nz, float jitter, std::uint64_t seed) {
    nx = std::max(nx, 1), ny = std::max(ny, 1), nz = std::max(nz, 1);
    // An inner cut moves by at most half the jitter times the cell, given random values from 0 to
    // 1. At 0.9 that is 0.45 of a cell, so neighbouring cuts stay at least 0.1 of a cell apart and
    // keep their order.
    jitter = std::clamp(jitter, 0.0f, 0.9f);
    core::Random random(seed);
    // Cut positions per axis: evenly spaced, inner ones moved by the jitter.
    auto cuts = [&](float extent, int n) {
        std::vector<float> c(static_cast<std::size_t>(n) + 1);
        const float cell = extent / static_cast<float>(n);
        for (int i = 0; i <= n; ++i) {
            float p = -extent * 0.5f + cell * static_cast<float>(i);
            // The outermost cuts stay put, so the fragments together fill the box exactly. An
            // extent of 2 in 4 parts has cuts at -1, -0.5, 0, 0.5 and 1 before the jitter.
            if (i > 0 && i < n) p += (random.Value() - 0.5f) * jitter * cell;
            c[static_cast<std::size_t>(i)] = p;
        }
        return c;
    };
    // The three axes draw from the same generator in turn, so changing the order x, y, z would
    // change the cuts a given seed produces.
    const std::vector<float> xs = cuts(size.x, nx), ys = cuts(size.y, ny), zs = cuts(size.z, nz);
    std::vector<MeshFragment> out;
    out.reserve(static_cast<std::size_t>(nx * ny * nz));
    for (int iy = 0; iy < ny; ++iy) {
        for (int iz = 0; iz < nz; ++iz) {
            for (int ix = 0; ix < nx; ++ix) {
                MeshFragment f;
                // Numbers run along x first, then z, then y: with nx = 2 and nz = 3, the piece at
                // ix = 1, iz = 2, iy = 0 is number 5.
                f.mesh.name = "Box fragment " + std::to_string(out.size());
                MeshBuilder b(f.mesh);
                // Neighbours read the same cut value for their common side, so no gap opens
                // between them.
                AddBox(b, {xs[ix], ys[iy], zs[iz]}, {xs[ix + 1], ys[iy + 1], zs[iz + 1]});
                f.center = Recentre(f.mesh);
                out.push_back(std::move(f));
            }
        }
    }
    return out;
}

std::vector<MeshFragment> CutCylinder(float radius, float height, int segments, int slices, int layers) {
    slices = std::max(slices, 1), layers = std::max(layers, 1);
    // Shares the segments out among the slices, rounding down but never below 2: 24 segments in 5
    // slices give 4 facets each, and in 16 slices 2 each.
    const int steps = std::max(2, std::max(segments, 3) / slices);
    std::vector<MeshFragment> out;
    out.reserve(static_cast<std::size_t>(slices * layers));
    for (int k = 0; k < slices; ++k) {
        const float a0 = kTwoPi * static_cast<float>(k) / static_cast<float>(slices);
        const float a1 = kTwoPi * static_cast<float>(k + 1) / static_cast<float>(slices);
        for (int l = 0; l < layers; ++l) {
            // Layers go from the bottom up: height 2 in 2 layers gives -1 to 0, then 0 to 1.
            const float y0 = -height * 0.5f + height * static_cast<float>(l) / static_cast<float>(layers);
            const float y1 = -height * 0.5f + height * static_cast<float>(l + 1) / static_cast<float>(layers);
            MeshFragment f;
            f.mesh.name = "Cylinder fragment " + std::to_string(out.size());
            MeshBuilder b(f.mesh);
            AddCurvedSide(b, radius, y0, y1, a0, a1, steps);
            AddCap(b, radius, y1, a0, a1, steps, Vec3::Up());
            AddCap(b, radius, y0, a0, a1, steps, Vec3::Down());
            // A single slice is the full turn and has no cut faces.
            if (slices > 1) {
                // The two flat cut faces from the axis out to the rim.
                const Vec3 t0{-std::sin(a0), 0.0f, std::cos(a0)}, t1{-std::sin(a1), 0.0f, std::cos(a1)};
                // t0 and t1 point towards growing angles. At a1 that leads out of the slice, at a0
                // into it, hence the sign change here.
                b.FlatFace({{0.0f, y0, 0.0f}, Ring(a0, radius, y0), Ring(a0, radius, y1), {0.0f, y1, 0.0f}},
                           t0 * -1.0f);
                b.FlatFace({{0.0f, y0, 0.0f}, {0.0f, y1, 0.0f}, Ring(a1, radius, y1), Ring(a1, radius, y0)}, t1);
            }
            // This is the centre of the bounds, not of mass: a quarter slice of radius 1 starting
            // at angle 0 gets x and z of about 0.5.
            f.center = Recentre(f.mesh);
            out.push_back(std::move(f));
        }
    }
    return out;
}

}  // namespace engine
