// The editor-set fields as the scene loader will see them: listed by name, written through
// member pointers inside a build batch, before the components awake.
#include <string>
#include <type_traits>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

namespace {

using physics_test::PhysicsTest;

/// Collects the names, and writes the values a test asked for by name.
template <class T> struct Writer {
    // Without a target the writer only collects names; with one it also assigns the fields whose
    // names were asked for.
    explicit Writer(T* t = nullptr) : target(t) {}
    T* target;
    std::vector<std::string> names;
    float floatValue = 0.0f;
    const char* floatName = "";
    bool boolValue = false;
    const char* boolName = "";
    core::Vec3 vecValue;
    const char* vecName = "";

    // A component's Fields calls this for each listed field, and M is deduced from the member
    // pointer, so one visitor handles fields of different types.
    template <class M> void operator()(const char* name, M T::*member) {
        names.emplace_back(name);
        // The name is recorded before this return, which is what lets the fields be listed without
        // any object.
        if (target == nullptr) return;
        // Only the branch matching M is compiled; otherwise assigning a float to a Vec3 member
        // would have to compile too. Fields of other types are listed but never written.
        if constexpr (std::is_same_v<M, float>) {
            // names.back() is the std::string just added, so this compares the text and not the
            // addresses of two literals.
            if (names.back() == floatName) target->*member = floatValue;
        } else if constexpr (std::is_same_v<M, bool>) {
            if (names.back() == boolName) target->*member = boolValue;
        } else if constexpr (std::is_same_v<M, core::Vec3>) {
            if (names.back() == vecName) target->*member = vecValue;
        }
    }
};

// Fields is static, so the list is obtained without creating a component or a scene.
template <class T> std::vector<std::string> NamesOf() {
    Writer<T> w;
    T::Fields(w);
    return w.names;
}

// Comparing whole vectors pins the order as well as the names, so a renamed, added, removed or
// reordered field fails here.
TEST(PhysicsFields, EveryComponentListsItsFieldsByName) {
    using V = std::vector<std::string>;
    EXPECT_EQ(NamesOf<engine::Rigidbody>(),
              (V{"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"}));
    EXPECT_EQ(NamesOf<engine::BoxCollider>(), (V{"isTrigger", "friction", "bounciness", "center", "size"}));
    EXPECT_EQ(NamesOf<engine::SphereCollider>(), (V{"isTrigger", "friction", "bounciness", "center", "radius"}));
    EXPECT_EQ(NamesOf<engine::CapsuleCollider>(),
              (V{"isTrigger", "friction", "bounciness", "center", "radius", "height", "direction"}));
    EXPECT_EQ(NamesOf<engine::MeshCollider>(), (V{"isTrigger", "friction", "bounciness", "sharedMesh", "convex"}));
}

// The values are written inside the load's build function and checked only after steps have run,
// through both the getters and the simulation's behaviour.
TEST_F(PhysicsTest, FieldsWrittenBeforeAwakeAreWhatTheSimulationUses) {
    engine::Rigidbody* body = nullptr;
    Load([&](engine::Scene& s) {
        engine::GameObject& o = s.CreateObject("Loaded");
        body = &o.AddComponent<engine::Rigidbody>();
        // Assigns through the member pointer, so no setter runs to announce the change; the value
        // has to be picked up when the component awakes.
        Writer<engine::Rigidbody> rb{body};
        rb.boolName = "isKinematic";
        rb.boolValue = true;
        // Passes over every field of the body, but only the one named isKinematic is written.
        engine::Rigidbody::Fields(rb);
        Writer<engine::Rigidbody> mass{body};
        mass.floatName = "mass";
        mass.floatValue = 4.0f;
        engine::Rigidbody::Fields(mass);
        engine::BoxCollider& box = o.AddComponent<engine::BoxCollider>();
        Writer<engine::BoxCollider> size{&box};
        size.vecName = "size";
        size.vecValue = {3, 1, 1};
        engine::BoxCollider::Fields(size);
        Writer<engine::BoxCollider> trigger{&box};
        trigger.boolName = "isTrigger";
        trigger.boolValue = true;
        engine::BoxCollider::Fields(trigger);
    });
    Step(5);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FLOAT_EQ(body->mass(), 4.0f);
    EXPECT_EQ(body->transform().position(), core::Vec3{}) << "kinematic: gravity does not move it";
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({-10, 0, 0}, {1, 0, 0}, hit));
    // A box of width 3 centred at 0 has its near face at x = -1.5. A width of 1 would give -0.5,
    // so the hit shows that the shape was built from the written size.
    EXPECT_NEAR(hit.point.x, -1.5f, 1e-4f);
    EXPECT_TRUE(hit.collider->isTrigger());
    // The same ray now finds nothing, because the only collider on its path is a trigger and
    // triggers are ignored.
    EXPECT_FALSE(engine::Physics::Raycast({-10, 0, 0}, {1, 0, 0}, 100.0f, engine::Physics::DefaultRaycastLayers,
                                          engine::QueryTriggerInteraction::Ignore));
}

}  // namespace
