#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/FrameDriver.h"

namespace physics_test {

/// Every contact callback of every ContactLog, in delivery order: "Receiver:Enter:Other".
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

/// Records the contact callbacks its object receives.
class ContactLog : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& c) {
        Record("Enter", c);
        ++enters;
    }
    void OnCollisionStay(const engine::Collision& c) {
        Record("Stay", c);
        ++stays;
    }
    void OnTriggerEnter(engine::Collider& other) {
        ++triggers;
        lastTrigger = &other;
        Journal().push_back(gameObject().name() + ":Trigger:" + other.gameObject().name());
    }

    int enters = 0, stays = 0, triggers = 0;
    engine::GameObject* lastOther = nullptr;
    engine::Rigidbody* lastOtherBody = nullptr;
    engine::Collider* lastOtherCollider = nullptr;
    engine::Collider* lastTrigger = nullptr;
    std::vector<engine::ContactPoint> lastPoints;
    std::function<void(const engine::Collision&)> onEnter;

private:
    void Record(const char* what, const engine::Collision& c) {
        lastOther = c.gameObject;
        lastOtherBody = c.rigidbody;
        lastOtherCollider = c.collider;
        lastPoints.assign(c.contacts.begin(), c.contacts.end());
        Journal().push_back(gameObject().name() + ":" + what + ":" + c.gameObject->name());
        if (onEnter && std::string(what) == "Enter") onEnter(c);
    }
};

/// A runtime on a manual clock with a physics world; one Step() is one frame of 0.02 s, which
/// runs exactly one fixed step.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }

    /// Loads a scene (built by `build` inside the load's build batch, if given); objects can
    /// also be made afterwards, outside any batch.
    engine::Scene& Load(const std::function<void(engine::Scene&)>& build = {}) {
        driver.runtime.LoadScene("physics", [&](engine::Scene& s) {
            scene = &s;
            if (build) build(s);
        });
        driver.Frame(0.0);  // the first frame has no delta, so no step
        return *scene;
    }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            const long long before = world.stepCount();
            driver.Frame(0.02);
            ASSERT_EQ(world.stepCount(), before + 1) << "one frame of 0.02 s should run one fixed step";
        }
    }

    /// A new object at `position` (a child of `parent` if given) with a box collider.
    engine::GameObject& Box(const std::string& name, core::Vec3 position, core::Vec3 size = core::Vec3::One(),
                            engine::GameObject* parent = nullptr) {
        engine::GameObject& o = scene->CreateObject(name, parent);
        o.transform().SetPosition(position);
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        return o;
    }

    /// A dynamic unit box without gravity (most tests want none).
    engine::Rigidbody& DynamicBox(const std::string& name, core::Vec3 position, bool gravity = false) {
        engine::GameObject& o = Box(name, position);
        engine::Rigidbody& rb = o.AddComponent<engine::Rigidbody>();
        rb.SetUseGravity(gravity);
        rb.SetAngularDrag(0.0f);
        return rb;
    }

    testing_support::FrameDriver driver;
    engine::PhysicsWorld world{driver.runtime};
    engine::Scene* scene = nullptr;
};

}  // namespace physics_test
