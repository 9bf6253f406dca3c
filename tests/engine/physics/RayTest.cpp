// Ray casts: nearest and all hits, masks, triggers, distance, texture coordinates.
#include <memory>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

namespace {

using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using physics_test::PhysicsTest;

// Holds one row of boxes that the tests cast rays along. Every box is 0.2 thick in x, so its near
// face lies 0.1 before its centre: the faces stand at 0.9, 1.9, 3.9, 5.9 and 7.9, and the expected
// distances come from these.
class Rays : public PhysicsTest {
protected:
    // Along +x from the origin: a trigger at 1, occluders at 2, 4 (layer 2, ignored by rays),
    // 6, and 8 (layer 5, a child collider of a body at 8).
    void SetUp() override {
        PhysicsTest::SetUp();
        Load();
        Box("Trigger", {1, 0, 0}, {0.2f, 1, 1}).GetComponent<engine::BoxCollider>()->SetTrigger(true);
        Box("Near", {2, 0, 0}, {0.2f, 1, 1});
        Box("Ignored", {4, 0, 0}, {0.2f, 1, 1}).SetLayer(Physics::IgnoreRaycastLayer);
        Box("Far", {6, 0, 0}, {0.2f, 1, 1});
        engine::GameObject& carrier = scene->CreateObject("Carrier");
        carrier.transform().SetPosition({8, 0, 0});
        body = &carrier.AddComponent<engine::Rigidbody>();
        // Kinematic, so gravity does not pull the body and its child collider off the ray's line
        // during the step.
        body->SetKinematic(true);
        Box("Layer5", {8, 0, 0}, {0.2f, 1, 1}, &carrier).SetLayer(5);
        Step();
    }
    // Kept so that a test can check which body a hit on the child collider Layer5 reports.
    engine::Rigidbody* body = nullptr;
};

TEST_F(Rays, NearestHitHonoursTriggersMasksAndDistance) {
    RaycastHit hit;
    // The direction has length 2, yet the distance must come back in world units: 0.9 to the
    // trigger's face, not the 0.45 that counting in direction lengths would give.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Trigger") << "rays hit triggers by default";
    EXPECT_NEAR(hit.distance, 0.9f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 0.9f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::Infinity, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.triangleIndex, -1);
    EXPECT_EQ(hit.textureCoord, core::Vec2{});

    // The limit is measured to the face, not to the centre: 1.85 falls short of 1.9 and 1.95
    // reaches it, though both are below the centre's 2.
    EXPECT_FALSE(
        Physics::Raycast({0, 0, 0}, {1, 0, 0}, 1.85f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore))
        << "Near starts at 1.9";
    EXPECT_TRUE(
        Physics::Raycast({0, 0, 0}, {1, 0, 0}, 1.95f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));

    // The mask has one bit per layer. Boxes on other layers do not block the ray, so it passes the
    // four nearer ones and stops at layer 5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::Infinity, 1 << 5));
    EXPECT_EQ(hit.collider->gameObject().name(), "Layer5");
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_EQ(hit.transform, &body->transform()) << "a body's collider reports the body's transform";

    // IgnoreRaycastLayer is a layer index, as SetLayer takes it, so it has to be shifted to become
    // a mask.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::Infinity, 1 << Physics::IgnoreRaycastLayer));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ignored") << "asked for explicitly, layer 2 is hit";

    // A ray starting inside a collider does not report it.
    ASSERT_TRUE(Physics::Raycast({6, 0, 0}, {1, 0, 0}, hit));
    // The ray starts at 6, in the middle of Far, which spans 5.9 to 6.1, so the next box along it
    // is the answer.
    EXPECT_EQ(hit.collider->gameObject().name(), "Layer5");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0})) << "no direction, no hit";
}

TEST_F(Rays, AllHitsReportEachColliderOnceNearestFirstAndSkipLayerTwo) {
    std::vector<RaycastHit> hits;
    // An ASSERT, because the lines below index the first three hits and must not run on a shorter
    // vector.
    ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, hits, 20.0f, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore),
              3);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "Near");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "Far");
    EXPECT_EQ(hits[2].collider->gameObject().name(), "Layer5");
    EXPECT_NEAR(hits[1].distance, 5.9f, 1e-4f);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, hits), 4) << "with the trigger";
    // Within 5 units lie the trigger at 0.9 and Near at 1.9; Ignored at 3.9 is masked out and Far
    // at 5.9 is out of reach.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, hits, 5.0f), 2);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {-1, 0, 0}, hits), 0);
}

// Restricted to owners: the full cast's hits on the owners' colliders (on the object, or on a
// body on it), and nothing else.
TEST_F(Rays, AllHitsOnOwnersAreTheFullCastsHitsOnTheirColliders) {
    std::vector<RaycastHit> all, owned;
    // AllLayers lets layer 2 in and triggers count by default, hence five hits. The slightly
    // tilted ray still meets every box: at x = 8 its height is 0.1 + 8 * 0.02 = 0.26, inside the
    // half height of 0.5.
    Physics::RaycastAll({0, 0.1f, 0.2f}, {1, 0.02f, 0}, all, 20.0f, Physics::AllLayers);
    ASSERT_EQ(all.size(), 5u);
    // Carrier has no collider on itself; it matches through its body, to which Layer5 belongs.
    const engine::GameObject* owners[] = {scene->Find("Near"), scene->Find("Ignored"), scene->Find("Carrier")};
    ASSERT_EQ(Physics::RaycastAllOn(owners, {0, 0.1f, 0.2f}, {1, 0.02f, 0}, owned, 20.0f, Physics::AllLayers), 3);
    const RaycastHit* expected[] = {&all[1], &all[2], &all[4]};  // Near, Ignored, Layer5 (Carrier's body)
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(owned[i].collider, expected[i]->collider);
        // Compared without a tolerance: the restricted cast must give exactly the numbers of the
        // full one.
        EXPECT_EQ(owned[i].distance, expected[i]->distance);
        EXPECT_EQ(owned[i].point, expected[i]->point);
    }
    // Being named as an owner does not override the mask: the default one drops Ignored and leaves
    // Near and Layer5.
    EXPECT_EQ(Physics::RaycastAllOn(owners, {0, 0.1f, 0.2f}, {1, 0.02f, 0}, owned, 20.0f), 2) << "layer 2 skipped";
    EXPECT_EQ(Physics::RaycastAllOn({}, {0, 0.1f, 0.2f}, {1, 0.02f, 0}, owned), 0) << "no owner, no hit";
}

TEST_F(Rays, DisabledCollidersAndUnloadedScenesAreNotHit) {
    // No step follows, so the query itself must already see the change.
    scene->Find("Near")->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Far");
    Load();  // the next scene
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(world.colliderCount(), 0);
    EXPECT_EQ(world.bodyCount(), 0);
}

TEST_F(PhysicsTest, MeshHitInterpolatesTheTriangleCornersTextureCoordinates) {
    Load();
    // A unit quad in the xy plane, facing -z (clockwise seen from there), with uneven UVs.
    auto quad = std::make_shared<engine::Mesh>();
    quad->name = "quad";
    quad->positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    quad->uvs = {{0.1f, 0.2f}, {0.9f, 0.3f}, {0.4f, 0.7f}, {0.0f, 0.0f}};
    // Both triangles share the diagonal from corner 0 to corner 2. A local point with y above x,
    // such as (0.5, 0.8), falls in the first.
    quad->triangles = {0, 1, 2, 0, 2, 3};
    engine::GameObject& wall = scene->CreateObject("Cleanable");
    wall.transform().SetPosition({10, 0, 0});
    wall.transform().SetLocalScale({2, 2, 1});
    wall.AddComponent<engine::MeshCollider>().SetSharedMesh(quad);
    Step();

    // Barycentric (0.2, 0.3, 0.5) in triangle 0 is local (0.5, 0.8), world (11, 1.6).
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({11, 1.6f, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.triangleIndex, 0);
    EXPECT_NEAR(hit.barycentricCoordinate.x, 0.2f, 1e-4f);
    EXPECT_NEAR(hit.barycentricCoordinate.y, 0.3f, 1e-4f);
    EXPECT_NEAR(hit.barycentricCoordinate.z, 0.5f, 1e-4f);
    // The weights apply to the corners in index order, giving (0.49, 0.48). The corners' values
    // all differ, so mixing up two weights would show.
    EXPECT_NEAR(hit.textureCoord.x, 0.2f * 0.1f + 0.3f * 0.9f + 0.5f * 0.4f, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.y, 0.2f * 0.2f + 0.3f * 0.3f + 0.5f * 0.7f, 1e-4f);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    // The back face is not hit.
    EXPECT_FALSE(Physics::Raycast({11, 1.6f, 5}, {0, 0, -1}));
}

}  // namespace
