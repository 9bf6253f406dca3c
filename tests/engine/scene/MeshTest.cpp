// Procedural meshes: closed, consistent, outward-facing, and cut pieces that fill their shape.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/ProceduralMesh.h"

namespace {

using core::Vec3;

struct MeshCase {
    const char* name;
    // A function rather than a finished mesh, so the table builds no geometry at program start and
    // a failure stays inside its own test.
    std::function<std::vector<engine::MeshFragment>()> make;  // whole shapes give one piece at the origin
    Vec3 size;                                                // expected bounds of the whole (pieces joined)
};

// Wraps a single mesh as one piece with a zero centre, so whole shapes and cut ones go through the
// same loop.
std::vector<engine::MeshFragment> Whole(engine::Mesh m) { return {engine::MeshFragment{std::move(m), {}}}; }

const MeshCase kMeshes[] = {
    {"Box",
     [] {
         return Whole(engine::MakeBox({2, 1, 3}));
     },
     {2, 1, 3}},
    {"Cylinder", [] { return Whole(engine::MakeCylinder(0.5f, 2, 16)); }, {1, 2, 1}},
    {"Cone", [] { return Whole(engine::MakeCone(0.5f, 1, 16)); }, {1, 1, 1}},
    {"Sphere", [] { return Whole(engine::MakeSphere(0.5f, 16, 8)); }, {1, 1, 1}},
    {"Capsule", [] { return Whole(engine::MakeCapsule(0.5f, 2, 16, 8)); }, {1, 2, 1}},
    {"BoxCut",
     [] {
         return engine::CutBox({2, 2, 2}, 2, 3, 2, 0.5f, 7);
     },
     {2, 2, 2}},
    {"CylinderCut", [] { return engine::CutCylinder(1, 2, 24, 6, 2); }, {2, 2, 2}},
};

// GoogleTest finds this by argument lookup and prints the name instead of the struct's raw bytes.
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class Meshes : public ::testing::TestWithParam<MeshCase> {};

TEST_P(Meshes, EveryTriangleIsClockwiseFromOutsideAndThePiecesFillTheShape) {
    const MeshCase& c = GetParam();
    const auto pieces = c.make();
    // Starts inverted, so the first piece replaces both corners whatever its position.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const engine::MeshFragment& piece : pieces) {
        const engine::Mesh& m = piece.mesh;
        ASSERT_EQ(m.Validate(), "");
        ASSERT_EQ(m.normals.size(), m.positions.size());
        EXPECT_GT(m.triangleCount(), 0);
        // Each piece is convex, so outward means away from its own centre.
        const Vec3 centre = m.bounds().center();
        for (int t = 0; t < m.triangleCount(); ++t) {
            const Vec3 a = m.positions[m.triangles[3 * t]], b = m.positions[m.triangles[3 * t + 1]],
                       cc = m.positions[m.triangles[3 * t + 2]];
            const Vec3 wound = Vec3::Cross(b - a, cc - a);  // outward for clockwise-from-outside (see Mesh)
            // Triangles collapsed to a line or point have no direction to test. The length of the
            // cross product is twice the area, so this skips areas below about 5e-7.
            if (wound.SqrLength() < 1e-12f) continue;
            const Vec3 mid = (a + b + cc) / 3.0f;
            // For the top of the 2 x 1 x 3 box, the cross product points up and mid is 0.5 above
            // the centre, so the product is positive.
            EXPECT_GT(Vec3::Dot(wound, mid - centre), 0.0f) << "triangle " << t << " faces inward";
            EXPECT_GT(Vec3::Dot(wound, m.normals[m.triangles[3 * t]]), 0.0f) << "normal of triangle " << t;
        }
        const engine::Bounds b = m.bounds();
        // A piece's vertices are relative to its own centre, so the centre is added before the
        // bounds are joined.
        lo = {std::min(lo.x, b.min.x + piece.center.x), std::min(lo.y, b.min.y + piece.center.y),
              std::min(lo.z, b.min.z + piece.center.z)};
        hi = {std::max(hi.x, b.max.x + piece.center.x), std::max(hi.y, b.max.y + piece.center.y),
              std::max(hi.z, b.max.z + piece.center.z)};
    }
    const Vec3 size = hi - lo;
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
    // hi + lo is twice the centre of the joined bounds, so it is zero when the shape is centred.
    EXPECT_NEAR((hi + lo).Length(), 0.0f, 1e-4f) << "centred on the origin";
}

INSTANTIATE_TEST_SUITE_P(Procedural, Meshes, ::testing::ValuesIn(kMeshes),
                         [](const ::testing::TestParamInfo<MeshCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(ProceduralMeshes, AQuadFacesACameraLookingAlongZ) {
    const engine::Mesh q = engine::MakeQuad({2, 1});
    ASSERT_EQ(q.triangleCount(), 2);
    for (int t = 0; t < 2; ++t) {
        const Vec3 a = q.positions[q.triangles[3 * t]], b = q.positions[q.triangles[3 * t + 1]],
                   c = q.positions[q.triangles[3 * t + 2]];
        // The cross product points out of the visible side. A camera looking towards +z sees sides
        // that point to -z.
        EXPECT_LT(Vec3::Cross(b - a, c - a).z, 0.0f);
    }
}

TEST(ProceduralMeshes, CutPiecesOfABoxAddUpToItsVolume) {
    const auto pieces = engine::CutBox({2, 3, 4}, 3, 2, 2, 0.8f, 3);
    // 3 x 2 x 2 cuts give 12 pieces.
    ASSERT_EQ(pieces.size(), 12u);
    float volume = 0.0f;
    for (const auto& p : pieces) {
        const Vec3 s = p.mesh.bounds().size();
        // The pieces are axis-aligned boxes, so the product of the bounds is the exact volume;
        // together they must give 2 x 3 x 4 = 24 wherever the cuts fall.
        volume += s.x * s.y * s.z;
    }
    EXPECT_NEAR(volume, 24.0f, 1e-3f);
    // Even cuts would make each piece 2/3 wide, and these two would be equal.
    EXPECT_NE(pieces[0].mesh.bounds().size().x, pieces[1].mesh.bounds().size().x) << "jitter varies the cuts";
}

}  // namespace
