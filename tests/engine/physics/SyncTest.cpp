// The transform sync: a collider follows its transform whichever transform on the way moved,
// and one left alone stays put while everything else moves.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

namespace {

using core::Quat;
using core::Vec3;
using engine::Physics;
using engine::RaycastHit;
using physics_test::PhysicsTest;

class Sync : public PhysicsTest {
protected:
    // A unit box at x = 5 under Top / Holder (static), and a plate at x = 5 on the child of a
    // kinematic Carrier at z = 10 (a body's collider), both hit by rays along +x at 4.5.
    void SetUp() override {
        PhysicsTest::SetUp();
        Load();
        top = &scene->CreateObject("Top");
        holder = &scene->CreateObject("Holder", top);
        wall = &Box("Wall", {5, 0, 0}, Vec3::One(), holder);
        carrier = &scene->CreateObject("Carrier");
        carrier->transform().SetPosition({0, 0, 10});
        carrier->AddComponent<engine::Rigidbody>().SetKinematic(true);
        plate = &Box("Plate", {5, 0, 10}, Vec3::One(), carrier);
        elsewhere = &scene->CreateObject("Elsewhere");
        elsewhere->transform().SetPosition({0, 0, 3});
        Step(3);
    }

    /// Where a ray from `origin` along `direction` first hits `target`; NaN when it does not.
    float HitAt(Vec3 origin, Vec3 direction, const engine::GameObject& target) {
        RaycastHit hit;
        if (!Physics::Raycast(origin, direction, hit) || &hit.collider->gameObject() != &target) return NAN;
        return hit.distance;
    }

    engine::GameObject* top = nullptr;
    engine::GameObject* holder = nullptr;
    engine::GameObject* wall = nullptr;
    engine::GameObject* carrier = nullptr;
    engine::GameObject* plate = nullptr;
    engine::GameObject* elsewhere = nullptr;
};

TEST_F(Sync, ACollidersPoseFollowsAChangeOfAnyTransformOnTheWay) {
    struct Case {
        const char* what;
        std::function<void()> change;
        Vec3 origin;
        Vec3 direction;
        float distance;
    };
    const std::vector<Case> cases = {
        {"static: parent moved",
         [this] {
             holder->transform().SetLocalPosition({0, 0, 3});
         },
         {0, 0, 3},
         {1, 0, 0},
         4.5f},
        {"static: grandparent turned",
         [this] { top->transform().SetLocalRotation(Quat::Euler(0, 180, 0)); },
         {0, 0, 0},
         {-1, 0, 0},
         4.5f},
        {"static: parent scaled (the shape is rebuilt)",
         [this] {
             holder->transform().SetLocalScale({2, 2, 2});
         },
         {0, 0, 0},
         {1, 0, 0},
         9.0f},
        {"static: moved under another parent",
         [this] { wall->transform().SetParent(&elsewhere->transform(), false); },
         {0, 0, 3},
         {1, 0, 0},
         4.5f},
        {"body's collider: moved in the body",
         [this] {
             plate->transform().SetLocalPosition({7, 0, 0});
         },
         {0, 0, 10},
         {1, 0, 0},
         6.5f},
        {"body's collider: body scaled",
         [this] {
             carrier->transform().SetLocalScale({2, 2, 2});
         },
         {0, 0, 10},
         {1, 0, 0},
         9.0f},
        {"body's collider: body moved",
         [this] {
             carrier->transform().SetPosition({0, 0, 12});
         },
         {0, 0, 12},
         {1, 0, 0},
         4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const bool onBody = std::string(c.what).rfind("body", 0) == 0;
        const engine::GameObject& target = onBody ? *plate : *wall;
        ASSERT_NEAR(HitAt(onBody ? Vec3{0, 0, 10} : Vec3{}, {1, 0, 0}, target), 4.5f, 1e-4f);
        c.change();
        Step();
        EXPECT_NEAR(HitAt(c.origin, c.direction, target), c.distance, 1e-3f);
        // Settled again: further steps leave it where it is.
        Step(2);
        EXPECT_NEAR(HitAt(c.origin, c.direction, target), c.distance, 1e-3f);
    }
}

}  // namespace
