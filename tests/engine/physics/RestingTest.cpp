// Where things come to rest on and against boxes. Capsules against boxes (the characters on
// the floor, against walls and crates) take a test of their own, checked here in both orders
// of the pair and with the capsule sunk deeper than its radius; a convex mesh that is a box
// collides as one.
#include <cmath>
#include <memory>
#include <ostream>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ProceduralMesh.h"

namespace {

using physics_test::PhysicsTest;

struct RestCase {
    const char* name;
    int direction;        // the capsule's axis: 0 x, 1 y, 2 z
    core::Vec3 floorTurn;  // the floor box's rotation, degrees
    float startHeight;    // of the capsule's centre above the floor's top
    float restHeight;     // where it must end
};
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class CapsuleOnABox : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

// Radius 0.4, height 2 (1.2 between the end caps); a floor 20 x 1 x 20 with its top at y = 0.
TEST_P(CapsuleOnABox, ComesToRestTouchingTheTop) {
    Load();
    engine::GameObject& floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    floor.transform().SetLocalEulerAngles(GetParam().floorTurn);
    engine::GameObject& o = scene->CreateObject("Capsule");
    o.transform().SetPosition({0.3f, GetParam().startHeight, -0.2f});
    auto& capsule = o.AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(0.4f);
    capsule.SetHeight(2.0f);
    capsule.SetDirection(GetParam().direction);
    auto& rb = o.AddComponent<engine::Rigidbody>();
    rb.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    Step(150);
    EXPECT_NEAR(o.transform().position().y, GetParam().restHeight, 0.01f);
    EXPECT_NEAR(o.transform().position().x, 0.3f, 0.01f) << "pushed straight up, not sideways";
    EXPECT_NEAR(o.transform().position().z, -0.2f, 0.01f);
    EXPECT_LT(rb.velocity().Length(), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, CapsuleOnABox,
    ::testing::Values(RestCase{"Standing", 1, {0, 0, 0}, 1.3f, 1.0f},
                      RestCase{"LyingAlongX", 0, {0, 0, 0}, 0.7f, 0.4f},
                      RestCase{"LyingAlongZ", 2, {0, 0, 0}, 0.7f, 0.4f},
                      RestCase{"OnAFloorTurnedAboutTheVertical", 1, {0, 37, 0}, 1.3f, 1.0f},
                      RestCase{"OnAFloorTurnedUpsideDown", 1, {180, 0, 0}, 1.3f, 1.0f},
                      // The axis's lower end starts inside the floor: the general test's
                      // penetration solver lifts it out.
                      RestCase{"StartingSunkPastItsRadius", 1, {0, 0, 0}, 0.5f, 1.0f}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The box moves and the capsule stands: the pair comes the other way round.
TEST_F(PhysicsTest, ABoxComesToRestOnACapsuleLyingStill) {
    Load();
    engine::GameObject& log = scene->CreateObject("Log");
    log.transform().SetPosition({0, 0.5f, 0});
    auto& capsule = log.AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(0.5f);
    capsule.SetHeight(4.0f);
    capsule.SetDirection(0);
    engine::Rigidbody& box = DynamicBox("Box", {0.2f, 1.8f, 0.1f}, true);
    box.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    Step(150);
    EXPECT_NEAR(box.transform().position().y, 1.5f, 0.01f);
    EXPECT_NEAR(box.transform().position().x, 0.2f, 0.01f);
    EXPECT_LT(box.velocity().Length(), 0.05f);
}

// A capsule pressed against a wall's side is held by the side's contact, not the top's.
TEST_F(PhysicsTest, ACapsulePushedAgainstAWallStopsAtItsSide) {
    Load();
    Box("Wall", {2.5f, 1, 0}, {1, 2, 6});  // its near side at x = 2
    engine::GameObject& o = scene->CreateObject("Capsule");
    o.transform().SetPosition({0, 1, 0});
    auto& capsule = o.AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(0.4f);
    capsule.SetHeight(1.6f);
    auto& rb = o.AddComponent<engine::Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    for (int i = 0; i < 100; ++i) {
        rb.AddForce({20, 0, 0}, engine::ForceMode::Force);
        Step();
    }
    EXPECT_NEAR(o.transform().position().x, 1.6f, 0.01f);
    EXPECT_NEAR(o.transform().position().y, 1.0f, 0.01f);
}

struct MeshRestCase {
    const char* name;
    core::Vec3 shift;  // of every corner of the mesh, from its origin
    core::Vec3 scale;  // of the object
};
void PrintTo(const MeshRestCase& c, std::ostream* os) { *os << c.name; }

class ConvexBoxMeshOnAFloor : public PhysicsTest, public ::testing::WithParamInterface<MeshRestCase> {};

// A box 1 x 0.6 x 0.8 grown by the hulls' margin of 0.01: its origin rests 0.31 above the floor.
TEST_P(ConvexBoxMeshOnAFloor, RestsOnItsFaceGrownByTheHullMargin) {
    Load();
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    auto mesh = std::make_shared<engine::Mesh>(engine::MakeBox({1, 0.6f, 0.8f}));
    for (core::Vec3& p : mesh->positions) p = p + GetParam().shift;
    engine::GameObject& o = scene->CreateObject("Piece");
    o.transform().SetPosition({0, 1, 0});
    o.transform().SetLocalScale(GetParam().scale);
    engine::MeshCollider& collider = o.AddComponent<engine::MeshCollider>();
    collider.SetSharedMesh(mesh);
    collider.SetConvex(true);
    auto& rb = o.AddComponent<engine::Rigidbody>();
    rb.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    Step(150);
    EXPECT_NEAR(o.transform().position().y, 0.31f - GetParam().shift.y * GetParam().scale.y, 0.005f);
    EXPECT_LT(rb.velocity().Length(), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Physics, ConvexBoxMeshOnAFloor,
                         ::testing::Values(MeshRestCase{"Centred", {0, 0, 0}, {1, 1, 1}},
                                           MeshRestCase{"CentredAndStretched", {0, 0, 0}, {2, 1, 0.5f}},
                                           // Not centred on its origin: a hull, as before.
                                           MeshRestCase{"OffCentre", {0.3f, 0.1f, 0}, {1, 1, 1}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
