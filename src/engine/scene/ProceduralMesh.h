#pragma once

#include <cstdint>
#include <vector>

#include "core/Vec2.h"
#include "core/Vec3.h"
#include "engine/Mesh.h"

namespace engine {

// Meshes built from a few numbers, centred on their own origin, with y up. Every triangle is
// clockwise seen from outside (see Mesh); normals point out (flat on planar faces, smooth on
// curved ones); texture coordinates run 0..1 over each face or around the curve.

/// A box of `size` (full extents).
Mesh MakeBox(core::Vec3 size);
/// A rectangle of `size` in the xy plane, facing -z (toward a camera that looks along +z).
Mesh MakeQuad(core::Vec2 size);
/// An upright cylinder: `height` along y, `segments` sides around (at least 3).
Mesh MakeCylinder(float radius, float height, int segments);
/// An upright cone: base of `radius` at -height/2, apex at +height/2.
Mesh MakeCone(float radius, float height, int segments);
/// A sphere of `segments` around and `rings` from pole to pole (at least 3 and 2).
Mesh MakeSphere(float radius, int segments, int rings);
/// An upright capsule: `height` is the full length including both caps (at least 2 × radius).
Mesh MakeCapsule(float radius, float height, int segments, int rings);

/// One piece of a cut shape: its mesh, centred on its own origin, and where that origin sits
/// in the uncut shape's space.
struct MeshFragment {
    Mesh mesh;
    core::Vec3 center{};
};

/// A box cut by planes into nx × ny × nz pieces, listed x fastest, then z, then y (bottom
/// layer first). `jitter` (0..0.9) moves each inner cut plane by up to that share of half a
/// cell, from a generator seeded with `seed`, so pieces differ in size.
std::vector<MeshFragment> CutBox(core::Vec3 size, int nx, int ny, int nz, float jitter = 0.0f, std::uint64_t seed = 1);
/// An upright cylinder cut into `slices` wedges around its axis and `layers` along its height,
/// listed wedge by wedge, then layer by layer from the bottom. Each wedge has at least two of
/// the cylinder's `segments` on its curved face.
std::vector<MeshFragment> CutCylinder(float radius, float height, int segments, int slices, int layers);

}  // namespace engine
