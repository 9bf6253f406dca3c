// The box refresh before a query keeps back the boxes that stay inside their broadphase leaves
// and leaves them to the next step: the steps must come out as with every box handed to Bullet
// at once, whatever happens between the query and the step.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/Scene.h"
#include "engine/physics/Physics.h"

namespace {

using core::Vec3;
using physics_test::PhysicsTest;

class BoxRefresh : public PhysicsTest {
protected:
    struct Pile {
        std::vector<engine::Rigidbody*> bodies;
        engine::GameObject* wall = nullptr;
        engine::GameObject* spare = nullptr;  // joins mid-way
    };

    // Boxes and capsules dropped onto a floor and into each other beside a wall, with a ray
    // cast after every step's frame (the refresh) and `between` run right after it, before the
    // next step. Every body's pose bits and the touching pairs, step by step.
    std::vector<std::uint32_t> Play(bool keep, const std::function<void(int, Pile&)>& between) {
        world.SetKeepBoxesForTheStep(keep);
        Load();
        Box("Floor", {0, -0.5f, 0}, {30, 1, 30});
        Pile pile;
        pile.wall = &Box("Wall", {3, 1, 0}, {1, 2, 8});
        for (int i = 0; i < 12; ++i) {
            const Vec3 at{-2.0f + 0.37f * static_cast<float>(i % 4), 0.6f + 1.1f * static_cast<float>(i / 4),
                          0.45f * static_cast<float>(i % 3)};
            engine::GameObject& o = scene->CreateObject("Body " + std::to_string(i));
            o.transform().SetPosition(at);
            o.transform().SetLocalEulerAngles({11.0f * static_cast<float>(i), 7.0f * static_cast<float>(i), 0});
            if (i % 2 == 0) {
                o.AddComponent<engine::BoxCollider>().SetSize({0.8f, 0.6f, 0.7f});
            } else {
                auto& c = o.AddComponent<engine::CapsuleCollider>();
                c.SetRadius(0.3f);
                c.SetHeight(1.2f);
            }
            auto& rb = o.AddComponent<engine::Rigidbody>();
            rb.SetVelocity({1.5f, 0, 0.2f * static_cast<float>(i % 5)});
            pile.bodies.push_back(&rb);
        }
        // A trigger riding on a fast kinematic body: an object of its own, awake, its box made
        // again by every sync and out of its leaf every time.
        engine::GameObject& carrier = scene->CreateObject("Carrier");
        carrier.transform().SetPosition({-4, 1, -3});
        carrier.AddComponent<engine::Rigidbody>().SetKinematic(true);
        engine::GameObject& rider = scene->CreateObject("Rider", &carrier);
        rider.AddComponent<engine::SphereCollider>().SetTrigger(true);
        pile.spare = &Box("Spare", {0, 4, 2}, {0.5f, 0.5f, 0.5f});
        pile.spare->AddComponent<engine::Rigidbody>();
        pile.spare->SetActive(false);
        std::vector<std::uint32_t> trace;
        engine::RaycastHit hit;
        for (int step = 0; step < 160; ++step) {
            Step();
            engine::Physics::Raycast({-6, 0.4f, 0.3f}, {1, 0, 0}, hit);
            carrier.transform().SetPosition({-4, 1, -3.0f + 0.3f * static_cast<float>(step % 20)});
            between(step, pile);
            for (engine::Rigidbody* rb : pile.bodies) {
                if (rb == nullptr) continue;
                const Vec3 p = rb->transform().position();
                const core::Quat q = rb->transform().rotation();
                const float values[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
                for (float v : values) {
                    std::uint32_t bits = 0;
                    std::memcpy(&bits, &v, sizeof bits);
                    trace.push_back(bits);
                }
            }
            trace.push_back(static_cast<std::uint32_t>(world.touchingPairCount()));
        }
        return trace;
    }
};

TEST_F(BoxRefresh, StepsComeOutAsWithEveryBoxHandedOverWhateverHappensBeforeTheStep) {
    struct Case {
        const char* what;
        std::function<void(int, Pile&)> between;
    };
    const Case cases[] = {
        {"nothing", [](int, Pile&) {}},
        {"a body put to sleep",
         [](int step, Pile& p) {
             if (step % 9 == 4) p.bodies[static_cast<std::size_t>(step % 12)]->Sleep();
         }},
        {"a body destroyed",
         [this](int step, Pile& p) {
             if (step == 30 || step == 55) {
                 engine::Rigidbody*& rb = p.bodies[static_cast<std::size_t>(step % 12)];
                 scene->Destroy(rb->gameObject());
                 rb = nullptr;
             }
         }},
        {"a body joining and leaving", [](int step, Pile& p) { p.spare->SetActive(step >= 20 && step < 90); }},
        {"a static collider moved",
         [](int step, Pile& p) {
             if (step % 7 == 3) p.wall->transform().SetPosition({3.0f - 0.05f * static_cast<float>(step % 5), 1, 0});
         }},
        {"a body teleported and woken",
         [](int step, Pile& p) {
             if (step % 11 == 6) {
                 engine::Rigidbody& rb = *p.bodies[static_cast<std::size_t>(step % 12)];
                 rb.transform().SetPosition(rb.transform().position() + Vec3{0, 0.8f, 0});
                 rb.WakeUp();
             }
         }},
        // The sync makes the rider's box again, then rebuilds the grown body (a flush).
        {"a body's collider grown",
         [](int step, Pile& p) {
             if (step % 6 == 2) p.bodies[4]->transform().SetLocalScale(Vec3::One() * (1.0f + 0.01f * static_cast<float>(step % 4)));
         }},
        {"a body made kinematic and back",
         [](int step, Pile& p) { p.bodies[5]->SetKinematic(step >= 40 && step < 70); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint32_t> plain = Play(false, c.between);
        const std::vector<std::uint32_t> kept = Play(true, c.between);
        ASSERT_EQ(plain.size(), kept.size());
        std::size_t firstDifference = 0;
        while (firstDifference < plain.size() && plain[firstDifference] == kept[firstDifference]) ++firstDifference;
        EXPECT_EQ(firstDifference, plain.size()) << "the steps part at value " << firstDifference;
    }
}

}  // namespace
