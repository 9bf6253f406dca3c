// Bad input: degenerate meshes and non-finite numbers are reported and kept out.
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

#include "PhysicsFixture.h"
#include "core/Log.h"
#include "engine/physics/Physics.h"
#include "support/LogCapture.h"

namespace {

using physics_test::PhysicsTest;

// One bad mesh and how it is used. The name serves as the mesh's name, which some expected
// messages quote, and as the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct MeshCase {
    const char* name;
    std::vector<core::Vec3> positions;
    std::vector<std::uint32_t> triangles;
    bool convex;
    bool onBody;
    const char* expected;  // a fragment of the error line
};
// googletest finds this overload by argument-dependent lookup and prints the name on a failure
// instead of the struct's raw bytes.
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class BadMesh : public PhysicsTest, public ::testing::WithParamInterface<MeshCase> {};

TEST_P(BadMesh, IsReportedNamingTheObjectAndLeftOut) {
    const MeshCase& c = GetParam();
    testing_support::LogCapture log;
    core::Log::SetEnabled(true);
    Load();
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = c.name;
    mesh->positions = c.positions;
    mesh->triangles = c.triangles;
    engine::GameObject& holder = scene->CreateObject("Fragments");
    engine::GameObject& piece = scene->CreateObject("Piece", &holder);
    // The body is added before the collider, so the collider belongs to a body from the start; the
    // tetra case depends on that.
    if (c.onBody) piece.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    engine::MeshCollider& collider = piece.AddComponent<engine::MeshCollider>();
    collider.SetSharedMesh(mesh);
    collider.SetConvex(c.convex);
    Step();
    EXPECT_FALSE(collider.inPhysicsScene());
    EXPECT_EQ(log.Count(core::LogLevel::Error, "Fragments/Piece (MeshCollider)"), 1);
    // Together with the total of one at the end, these two counts show that a single line carries
    // both the object's path and the reason.
    EXPECT_EQ(log.Count(core::LogLevel::Error, c.expected), 1);
    // The ray runs along z through (0.1, 0.1), inside the outline of both kQuad and kTetra, so it
    // would meet either shape had it been let in.
    EXPECT_FALSE(engine::Physics::Raycast({0.1f, 0.1f, -5}, {0, 0, 1}));
    Step(3);
    EXPECT_EQ(log.Count(core::LogLevel::Error), 1) << "reported once, not every step";
}

// kQuad lies wholly in z = 0, so its hull has no volume. kTetra is a sound solid, refused just for
// being used unconvex on a rigid body.
const std::vector<core::Vec3> kQuad{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
const std::vector<core::Vec3> kTetra{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

INSTANTIATE_TEST_SUITE_P(
    Physics, BadMesh,
    ::testing::Values(
        MeshCase{"empty", {}, {}, true, true, "mesh 'empty' has no triangles"},
        MeshCase{"flat", kQuad, {0, 1, 2, 0, 2, 3}, true, true, "in one plane"},
        MeshCase{"line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {0, 1, 2, 1, 2, 3}, true, false, "on one line"},
        MeshCase{"slivers", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2}, false, false, "zero area"},
        MeshCase{"emptyStatic", {}, {}, false, false, "mesh 'emptyStatic' has no triangles"},
        MeshCase{"tetra", kTetra, {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3}, false, true, "cannot belong to a rigid body"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PhysicsTest, NonFiniteForcesVelocitiesAndPosesNeverReachTheSimulation) {
    testing_support::LogCapture log;
    core::Log::SetEnabled(true);
    Load();
    engine::Rigidbody& rb = DynamicBox("Crate", {0, 1, 0}, true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    rb.AddForce({nan, 0, 0});
    // A zero impulse is finite and valid: it must log nothing, which the exact count of six below
    // relies on.
    rb.AddForce({0, 0, 0}, engine::ForceMode::Impulse);
    rb.SetVelocity({0, inf, 0});
    rb.SetAngularVelocity({nan, nan, nan});
    rb.AddExplosionForce(nan, {0, 0, 0}, 5.0f);
    rb.AddForceAtPosition({1, 0, 0}, {inf, 0, 0});
    // A mass can be finite and still be refused; the body keeps its mass of 1.
    rb.SetMass(-1.0f);
    EXPECT_EQ(log.Count(core::LogLevel::Error, "Crate (Rigidbody) AddForce: (nan, 0, 0) is not finite"), 1);
    EXPECT_EQ(log.Count(core::LogLevel::Error, "Crate (Rigidbody) SetVelocity"), 1);
    // One error for each of the six bad calls, logged during the call, since no step has run yet.
    EXPECT_EQ(log.Count(core::LogLevel::Error, "Crate (Rigidbody)"), 6);
    Step();
    EXPECT_TRUE(rb.velocity().IsFinite());
    // Gravity alone has acted: -9.81 · 0.02 = -0.1962. Had a single bad value got through, the
    // velocity would be off or not finite.
    EXPECT_NEAR(rb.velocity().y, -9.81f * 0.02f, 1e-5f);
    EXPECT_FLOAT_EQ(rb.mass(), 1.0f);

    // A transform moved to NaN: reported once, the body keeps its last good pose.
    rb.transform().SetPosition({nan, 0, 0});
    Step(3);
    EXPECT_EQ(log.Count(core::LogLevel::Error, "Crate (Rigidbody): the transform's position"), 1);
    EXPECT_TRUE(rb.position().IsFinite());
    rb.transform().SetPosition({0, 1, 0});
    Step();
    EXPECT_TRUE(rb.transform().position().IsFinite());
    // A finite position is accepted again after the bad one. The tolerance covers the short fall
    // in the step just run.
    EXPECT_NEAR(rb.position().y, 1.0f, 0.1f);
}

}  // namespace
