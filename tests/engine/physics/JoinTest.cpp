// Colliders and bodies made before they are first enabled (fragments on an inactive object):
// prepared at load, registered at their first enable, and built from what they are by then.
#include <memory>
#include <ostream>

#include "PhysicsFixture.h"
#include "core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ProceduralMesh.h"
#include "support/LogCapture.h"

namespace {

using engine::ForceMode;
using physics_test::ContactLog;
using physics_test::Journal;
using physics_test::PhysicsTest;

/// The mesh an object's renderer would draw, handed to mesh colliders without a mesh.
class ObjectMesh : public engine::Component {
public:
    std::shared_ptr<engine::Mesh> mesh;
};

// Returns null for an object without an ObjectMesh; otherwise the caller gets shared ownership of
// the mesh the component holds at the time of the call.
std::shared_ptr<engine::Mesh> ObjectMeshOf(const engine::GameObject& o) {
    const ObjectMesh* m = o.GetComponent<ObjectMesh>();
    return m != nullptr ? m->mesh : nullptr;
}

class JoinTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The source is set on the class and not on a collider, so it has to be in place before a
        // test loads pieces that have no mesh of their own.
        engine::MeshCollider::SetObjectMeshSource(&ObjectMeshOf);
    }
    // Clears the class-wide setting, so that tests of other fixtures in the same process do not
    // inherit this lookup.
    void TearDown() override { engine::MeshCollider::SetObjectMeshSource(nullptr); }

    static std::shared_ptr<engine::Mesh> BoxMesh(core::Vec3 size) {
        return std::make_shared<engine::Mesh>(engine::MakeBox(size));
    }

    /// A piece under `parent`: an object mesh, a body (optional) and a convex mesh collider
    /// without a mesh of its own, like the game's cut models.
    engine::MeshCollider& Piece(engine::Scene& s, engine::GameObject& parent, const std::string& name,
                                core::Vec3 position, std::shared_ptr<engine::Mesh> mesh, bool body = true) {
        engine::GameObject& piece = s.CreateObject(name, &parent);
        piece.transform().SetPosition(position);
        piece.AddComponent<ObjectMesh>().mesh = std::move(mesh);
        if (body) piece.AddComponent<engine::Rigidbody>();
        engine::MeshCollider& c = piece.AddComponent<engine::MeshCollider>();
        c.SetConvex(true);
        return c;
    }
};

// Follows a piece through its whole path: built under an inactive parent, absent from the world,
// joined on activation with its object's mesh, then simulated until it rests.
TEST_F(JoinTest, PreparedPieceTakesItsObjectsMeshWhenActivatedAndRestsOnTheFloor) {
    const auto mesh = BoxMesh({1.0f, 0.5f, 1.0f});
    engine::GameObject* cut = nullptr;
    engine::MeshCollider* collider = nullptr;
    Load([&](engine::Scene& s) {
        Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
        cut = &s.CreateObject("Cut");
        collider = &Piece(s, *cut, "Piece", {0, 2, 0}, mesh);
        // Done inside the build function, before the load finishes, so the piece's components are
        // never enabled during the load.
        cut->SetActive(false);
    });
    Step();
    EXPECT_EQ(world.bodyCount(), 0) << "nothing joins while its object is inactive";
    EXPECT_FALSE(collider->inPhysicsScene());

    cut->SetActive(true);
    // Checked without a step in between: activation itself must assign the mesh and register the
    // piece. The floor has no Rigidbody, so the body count is 1.
    EXPECT_EQ(collider->sharedMesh(), mesh);
    EXPECT_TRUE(collider->inPhysicsScene());
    EXPECT_EQ(world.bodyCount(), 1);
    Step(100);
    // Half the mesh's height above the floor, plus the hull's margin of 0.01.
    EXPECT_NEAR(collider->attachedRigidbody()->position().y, 0.26f, 0.02f);
}

// The name selects the change made in the test body and also becomes part of the generated test's
// name. The size is the edge length expected of the bounds, starting from a unit box.
struct ChangeCase {
    const char* name;
    bool onBody;
    core::Vec3 expectedSize;
};
// GoogleTest finds this overload by argument lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// JoinTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class ChangeBeforeFirstEnable : public JoinTest, public ::testing::WithParamInterface<ChangeCase> {};

// Each case changes what the prepared shape was built from while the object is inactive.
TEST_P(ChangeBeforeFirstEnable, IsWhatTheColliderJoinsWith) {
    const ChangeCase& c = GetParam();
    const std::string name = c.name;
    engine::GameObject* cut = nullptr;
    engine::Collider* collider = nullptr;
    Load([&](engine::Scene& s) {
        cut = &s.CreateObject("Cut");
        if (name == "BoxResized") {
            collider = Box("Piece", {0, 0, 0}, {1, 1, 1}, cut).GetComponent<engine::BoxCollider>();
            if (c.onBody) collider->gameObject().AddComponent<engine::Rigidbody>().SetUseGravity(false);
        } else {
            collider = &Piece(s, *cut, "Piece", {0, 0, 0}, BoxMesh({1, 1, 1}), c.onBody);
            if (c.onBody) collider->attachedRigidbody()->SetUseGravity(false);
        }
        cut->SetActive(false);
    });
    Step();
    engine::GameObject& piece = collider->gameObject();
    // The cast relies on the same name check that created the collider: only the BoxResized branch
    // makes a BoxCollider.
    if (name == "BoxResized") static_cast<engine::BoxCollider*>(collider)->SetSize({2, 2, 2});
    if (name == "ObjectScaled") piece.transform().SetLocalScale({3, 3, 3});
    // Swaps in a different mesh object and tells the collider nothing, so the join has to ask the
    // source again instead of trusting what was prepared.
    if (name == "MeshReplaced") piece.GetComponent<ObjectMesh>()->mesh = BoxMesh({2, 2, 2});
    Step();
    cut->SetActive(true);
    // Read right after activation with no step between, so the join itself must have used the
    // changed values.
    const engine::Bounds b = collider->bounds();
    // The tolerance leaves room for the hull's margin: 0.01 on both sides turns a mesh of size 2
    // into about 2.02.
    EXPECT_NEAR(b.size().x, c.expectedSize.x, 0.05f);
    EXPECT_NEAR(b.size().y, c.expectedSize.y, 0.05f);
    EXPECT_NEAR(b.size().z, c.expectedSize.z, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Physics, ChangeBeforeFirstEnable,
                         ::testing::Values(ChangeCase{"BoxResized", false, {2, 2, 2}},
                                           ChangeCase{"BoxResized", true, {2, 2, 2}},
                                           ChangeCase{"ObjectScaled", true, {3, 3, 3}},
                                           ChangeCase{"MeshReplaced", true, {2, 2, 2}},
                                           ChangeCase{"MeshReplaced", false, {2, 2, 2}}),
                         [](const auto& testInfo) {
                             // BoxResized and MeshReplaced each occur twice, and GoogleTest needs
                             // unique names within a suite, so the suffix gives for example
                             // BoxResizedStatic and BoxResizedOnBody.
                             return std::string(testInfo.param.name) + (testInfo.param.onBody ? "OnBody" : "Static");
                         });

// Pair sides and event order follow the first enable, not the scene load that prepared them.
TEST_F(JoinTest, ColliderPreparedAtLoadRanksAfterOneEnabledBeforeIt) {
    engine::GameObject* late = nullptr;
    Load([&](engine::Scene&) {
        Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        late = &Box("Late", {-2, 1, 0});
        late->AddComponent<engine::Rigidbody>();
        late->AddComponent<ContactLog>();
        late->SetActive(false);
    });
    // Made after the load and active from the start, so it is enabled before Late, although Late
    // was created first.
    engine::GameObject& early = Box("Early", {2, 1, 0});
    early.AddComponent<engine::Rigidbody>();
    early.AddComponent<ContactLog>();
    late->SetActive(true);
    Step(20);  // both fall 0.5 m side by side and land in the same step
    ASSERT_GE(Journal().size(), 2u);
    // Same height and same landing step leave only the rank to decide the order; ranking by
    // creation would put Late first.
    EXPECT_EQ(Journal()[0], "Early:Enter:Floor");
    EXPECT_EQ(Journal()[1], "Late:Enter:Floor");
}

// Covers two removals before the first enable: a whole object, and only the body of an object
// whose collider stays.
TEST_F(JoinTest, PreparedComponentsDestroyedBeforeTheirFirstEnableLeaveNothingBehind) {
    engine::GameObject* cut = nullptr;
    engine::GameObject* gone = nullptr;
    engine::GameObject* staying = nullptr;
    Load([&](engine::Scene& s) {
        cut = &s.CreateObject("Cut");
        gone = &Box("Gone", {0, 0, 0}, {1, 1, 1}, cut);
        gone->AddComponent<engine::Rigidbody>();
        staying = &Box("Staying", {3, 0, 0}, {1, 1, 1}, cut);
        staying->AddComponent<engine::Rigidbody>();
        cut->SetActive(false);
    });
    scene->Destroy(*gone);
    scene->Destroy(*staying->GetComponent<engine::Rigidbody>());
    Step();
    cut->SetActive(true);
    Step();
    EXPECT_EQ(world.bodyCount(), 0);
    // Of the two prepared boxes only Staying's collider may join. The rays below confirm it, with
    // a hit at x = 3 and a miss at x = 0 where Gone stood.
    EXPECT_EQ(world.colliderCount(), 1) << "the collider whose body went is static";
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({3, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(&hit.collider->gameObject(), staying);
    EXPECT_FALSE(engine::Physics::Raycast({0, 0, -5}, {0, 0, 1}));
}

TEST_F(JoinTest, ColliderDisabledAtLoadJoinsWhenEnabled) {
    engine::BoxCollider* wall = nullptr;
    Load([&](engine::Scene&) {
        wall = Box("Wall", {0, 0, 5}).GetComponent<engine::BoxCollider>();
        wall->SetEnabled(false);
    });
    Step();
    // Shows that the path is clear while the wall is disabled, so the later hit can come only from
    // enabling it.
    EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    wall->SetEnabled(true);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The wall's centre is at z = 5 and its half depth is 0.5, so the near face is 4.5 from the
    // origin.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

// Preparing builds silently; the problem is the join's to report, naming the object.
TEST_F(JoinTest, PreparedPieceWithAFlatMeshIsReportedWhenItJoinsNotAtLoad) {
    // Created before the load, so that an error reported while the piece is being prepared would
    // be counted too.
    testing_support::LogCapture log;
    core::Log::SetEnabled(true);
    auto flat = std::make_shared<engine::Mesh>();
    flat->name = "flat";
    // Four corners of a unit square, all at z = 0, so the mesh encloses no volume from which a
    // convex hull could be built.
    flat->positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    flat->triangles = {0, 1, 2, 0, 2, 3};
    engine::GameObject* cut = nullptr;
    engine::MeshCollider* collider = nullptr;
    Load([&](engine::Scene& s) {
        cut = &s.CreateObject("Cut");
        collider = &Piece(s, *cut, "Piece", {0, 0, 0}, flat);
        cut->SetActive(false);
    });
    Step();
    EXPECT_EQ(log.Count(core::LogLevel::Error), 0) << "nothing is reported while the piece has not joined";
    cut->SetActive(true);
    // Several steps, because the problem must be reported once when the piece joins and not again
    // on each step.
    Step(3);
    EXPECT_FALSE(collider->inPhysicsScene());
    EXPECT_EQ(log.Count(core::LogLevel::Error, "Cut/Piece (MeshCollider)"), 1);
    EXPECT_EQ(log.Count(core::LogLevel::Error, "in one plane"), 1);
    // With a total of one error, the two counts above must have matched the same message, which
    // therefore names both the object and the cause.
    EXPECT_EQ(log.Count(core::LogLevel::Error), 1);
}

}  // namespace
