// Rigid bodies: force modes, drag, kinematic bodies, explosions, removal, sleeping, and
// colliders following their transforms.
#include <cmath>
#include <ostream>

#include "PhysicsFixture.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"

namespace {

using engine::ForceMode;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

// ---- forces ----

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedDeltaV;  // for F = (10, 0, 0), m = 2, one step of 0.02 s
};
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// Runs one step before the force so that the body is settled in the world and at rest. The last
// step shows that the force was consumed: a force left pending would double the change.
TEST_P(ForceModes, OneStepChangesVelocityByTheModesFormula) {
    Load();
    engine::Rigidbody& rb = DynamicBox("Body", {0, 5, 0});
    rb.SetMass(2.0f);
    Step();
    rb.AddForce({10, 0, 0}, GetParam().mode);
    // Pending forces act in the next step: a read before it sees none of this one.
    EXPECT_FLOAT_EQ(rb.velocity().x, 0.0f);
    Step();
    EXPECT_NEAR(rb.velocity().x, GetParam().expectedDeltaV, 1e-5f);
    EXPECT_FLOAT_EQ(rb.velocity().y, 0.0f);
    Step();
    EXPECT_NEAR(rb.velocity().x, GetParam().expectedDeltaV, 1e-5f) << "a force acts in one step only";
}

// Force divides by mass and scales by the step: 10 / 2 · 0.02 = 0.1. Acceleration ignores mass: 10
// · 0.02 = 0.2. Impulse ignores the step: 10 / 2 = 5. VelocityChange ignores both: 10.
INSTANTIATE_TEST_SUITE_P(Physics, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.1f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0.2f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Drag multiplies velocity by 1 - drag · step. A drag of 1 gives 0.98, so 10 becomes 9.8; a drag
// of 50 gives 1 - 50 · 0.02 = 0, which stops the body within one step. The bodies stand 10 apart
// in z so that they cannot touch.
TEST_F(PhysicsTest, DragScalesVelocityPerStepAfterForcesAndGravity) {
    Load();
    engine::Rigidbody& slowed = DynamicBox("Slowed", {0, 5, 0});
    slowed.SetDrag(1.0f);
    slowed.SetVelocity({10, 0, 0});
    engine::Rigidbody& stopped = DynamicBox("Stopped", {0, 5, 10});
    stopped.SetDrag(50.0f);
    stopped.SetVelocity({10, 0, 0});
    // Order within a step: write, force, gravity, then drag on the sum.
    engine::Rigidbody& falling = DynamicBox("Falling", {0, 5, 20}, true);
    falling.SetDrag(1.0f);
    falling.SetVelocity({10, 0, 0});
    falling.AddForce({0, 0, 2}, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(slowed.velocity().x, 9.8f, 1e-5f);
    EXPECT_FLOAT_EQ(stopped.velocity().x, 0.0f);
    EXPECT_NEAR(falling.velocity().x, 9.8f, 1e-5f);
    // Gravity's -0.1962 is itself scaled by 0.98. If drag came before gravity, the full -0.1962
    // would remain and this would fail.
    EXPECT_NEAR(falling.velocity().y, -9.81f * 0.02f * 0.98f, 1e-5f);
    EXPECT_NEAR(falling.velocity().z, 2.0f * 0.98f, 1e-5f);
}

TEST_F(PhysicsTest, LockedAxesStayPutAndGravityCanBeChanged) {
    Load();
    engine::Rigidbody& rb = DynamicBox("Locked", {0, 5, 0}, true);
    rb.SetConstraints(engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation);
    rb.AddForce({3, 0, 0}, ForceMode::VelocityChange);
    rb.AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    Step(10);
    // Gravity is on for this body, so staying at exactly 5 shows that the lock holds against it
    // for ten steps.
    EXPECT_FLOAT_EQ(rb.transform().position().y, 5.0f);
    // The free axis moves as usual: 3 m/s for 10 · 0.02 s is 0.6.
    EXPECT_NEAR(rb.transform().position().x, 0.6f, 1e-4f);
    EXPECT_EQ(rb.angularVelocity(), core::Vec3{});
    EXPECT_FLOAT_EQ(rb.transform().rotation().w, 1.0f);

    engine::Physics::SetGravity({0, 0, 1});
    rb.SetConstraints(engine::RigidbodyConstraints::None);
    Step();
    // Nothing pushed along z before, so this is one step of the new gravity: 1 · 0.02.
    EXPECT_NEAR(rb.velocity().z, 0.02f, 1e-6f);
}

// ---- kinematic bodies ----

TEST_F(PhysicsTest, KinematicBodyHitByADynamicOneStaysAndBothGetTheStart) {
    Load();
    engine::Rigidbody& player = DynamicBox("Player", {0, 0, 0});
    player.SetKinematic(true);
    engine::Rigidbody& bot = DynamicBox("Bot", {3, 0, 0});
    ContactLog& playerLog = player.gameObject().AddComponent<ContactLog>();
    ContactLog& botLog = bot.gameObject().AddComponent<ContactLog>();
    bot.SetVelocity({-10, 0, 0});
    // The faces start 2 apart and close by 0.2 a step, so they meet after about ten steps; the
    // rest show that the contact is entered once and the bot does not sink through.
    Step(30);
    EXPECT_EQ(playerLog.enters, 1);
    EXPECT_EQ(botLog.enters, 1);
    EXPECT_EQ(playerLog.lastOther, &bot.gameObject());
    EXPECT_EQ(player.transform().position(), (core::Vec3{0, 0, 0}));
    // Two unit boxes touch with their centres 1 apart; 0.9 leaves room for slight overlap.
    EXPECT_GT(bot.transform().position().x, 0.9f) << "the bot must not pass through";

    // A kinematic body moved by its transform pushes; back to dynamic it starts at rest.
    player.transform().SetPosition({0.5f, 0, 0});
    Step();
    EXPECT_GT(bot.velocity().x, 0.0f);
    player.SetKinematic(false);
    // Read before any step: the speed implied by moving the transform must not carry over into the
    // dynamic body.
    EXPECT_EQ(player.velocity(), core::Vec3{});
    player.AddForce({0, 1, 0}, ForceMode::VelocityChange);
    Step();
    // The body answers to forces again, so the switch back is complete and not just a changed
    // flag.
    EXPECT_GT(player.transform().position().y, 0.0f);
}

// ---- explosions ----

struct ExplosionCase {
    const char* name;
    float distance;  // from the centre to the near face of the fragment, same height
    float upwards;
    core::Vec3 expectedDv;  // m = 1, one step, force mode
};
void PrintTo(const ExplosionCase& c, std::ostream* os) { *os << c.name; }

class Explosion : public PhysicsTest, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(Explosion, PushFallsOffLinearlyAndStopsAtTheRadius) {
    Load();
    const ExplosionCase& c = GetParam();
    // A small sphere whose nearest point to the centre is `distance` away along +x.
    engine::GameObject& o = scene->CreateObject("Fragment");
    // The centre is set back by the radius, which puts the near side exactly at c.distance. The
    // falloff and direction are taken from that nearest point, not from the body's centre.
    o.transform().SetPosition({c.distance + 0.1f, 0, 0});
    o.AddComponent<engine::SphereCollider>().SetRadius(0.1f);
    engine::Rigidbody& rb = o.AddComponent<engine::Rigidbody>();
    rb.SetUseGravity(false);
    // For distance 2 and upwards 1 the strength is 400 · (1 - 2/10) = 320. The direction runs from
    // the lowered centre (0, -1, 0) to (2, 0, 0), or (0.894, 0.447), giving 5.724 and 2.862 after
    // 0.02 s. The falloff still uses the distance 2 to the unlowered centre. At 10.5 the formula
    // would turn negative and pull, so the push must be cut to zero there.
    rb.AddExplosionForce(400.0f, {0, 0, 0}, 10.0f, c.upwards, ForceMode::Force);
    Step();
    EXPECT_NEAR(rb.velocity().x, c.expectedDv.x, 2e-3f);
    EXPECT_NEAR(rb.velocity().y, c.expectedDv.y, 2e-3f);
    EXPECT_NEAR(rb.velocity().z, 0.0f, 1e-6f);
}

// F = 400 (1 - d/10) unit(p - (c - (0, u, 0))), Δv = F · 0.02.
INSTANTIATE_TEST_SUITE_P(Physics, Explosion,
                         ::testing::Values(ExplosionCase{"TwoUnitsUpwardOne", 2.0f, 1.0f, {5.724f, 2.862f, 0}},
                                           ExplosionCase{"OneUnitFlat", 1.0f, 0.0f, {7.2f, 0, 0}},
                                           ExplosionCase{"BeyondTheRadius", 10.5f, 1.0f, {0, 0, 0}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PhysicsTest, ExplosionReachesAFragmentActivatedInTheSameCall) {
    Load();
    engine::GameObject& fake = scene->CreateObject("Fake");
    engine::GameObject& piece = Box("Piece", {1.5f, 0, 0}, {1, 1, 1}, &fake);
    engine::Rigidbody& rb = piece.AddComponent<engine::Rigidbody>();
    rb.SetUseGravity(false);
    fake.SetActive(false);
    // Gives the deactivation a step to take effect, so that the body really has to come back for
    // the push.
    Step();
    fake.SetActive(true);
    // Comes straight after the activation with no step between, so the push must reach a body that
    // has just rejoined. The mass is 1, so an impulse of 100 gives 100 m/s.
    rb.AddExplosionForce(100.0f, {0, 0, 0}, 0.0f, 0.0f, ForceMode::Impulse);  // radius 0: full strength
    Step();
    EXPECT_NEAR(rb.velocity().x, 100.0f, 1e-3f);
}

// ---- removal and sleeping ----

TEST_F(PhysicsTest, RemovedBodyLeavesItsObjectStillAndItsCollidersStatic) {
    Load();
    engine::GameObject& prop = Box("Prop", {0, 0, 0});
    engine::Rigidbody& propBody = prop.AddComponent<engine::Rigidbody>();
    ContactLog& propLog = prop.AddComponent<ContactLog>();
    Step(5);
    EXPECT_LT(prop.transform().position().y, -0.01f) << "it falls while it has a body";
    // Destroys the component, not its object: the prop keeps its collider and its ContactLog.
    scene->Destroy(propBody);
    Step();  // removal happens at the end of this frame
    EXPECT_EQ(prop.GetComponent<engine::Rigidbody>(), nullptr);
    // Taken after the frame that removes the body, since the prop may still fall during that
    // frame's step.
    const core::Vec3 stop = prop.transform().position();
    Step(10);
    EXPECT_EQ(prop.transform().position(), stop);

    // Placed relative to where the prop stopped, so the ram hits it squarely however far it fell.
    engine::Rigidbody& ram = DynamicBox("Ram", stop + core::Vec3{3, 0, 0});
    ContactLog& ramLog = ram.gameObject().AddComponent<ContactLog>();
    ram.SetVelocity({-10, 0, 0});
    Step(20);
    EXPECT_EQ(ramLog.enters, 1);
    EXPECT_EQ(ramLog.lastOther, &prop) << "no body: the collider's own object";
    EXPECT_EQ(ramLog.lastOtherBody, nullptr);
    // The prop hears of the contact too, although it no longer has a body of its own.
    EXPECT_EQ(propLog.enters, 1);
    EXPECT_EQ(prop.transform().position(), stop) << "a static collider is not pushed";
}

TEST_F(PhysicsTest, RestingBodySleepsStopsStayingAndWakesOnAForce) {
    Load();
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    engine::Rigidbody& rb = DynamicBox("Crate", {0, 0.5f, 0}, true);
    ContactLog& log = rb.gameObject().AddComponent<ContactLog>();
    // Two seconds at rest, long enough for the crate to fall asleep. The later counts mean nothing
    // unless it does, hence the ASSERT.
    Step(100);
    ASSERT_TRUE(rb.IsSleeping());
    const int stays = log.stays;
    Step(10);
    EXPECT_EQ(log.stays, stays) << "no stay for a sleeping body";
    EXPECT_EQ(log.enters, 1);
    rb.AddForce({0, 0, 1}, ForceMode::VelocityChange);
    // Checked before the step: adding the force wakes the body at once.
    EXPECT_FALSE(rb.IsSleeping());
    Step();
    // Exactly one more stay for the one step awake: contact reports resume without a second enter.
    EXPECT_EQ(log.stays, stays + 1);
    EXPECT_EQ(log.enters, 1) << "waking keeps the contact";
}

// ---- colliders following their transforms ----

TEST_F(PhysicsTest, StaticColliderMovedByItsTransformCollidesAtItsNewPlace) {
    Load();
    engine::GameObject& shelf = Box("Shelf", {0, 0, 0});
    engine::GameObject& ball = scene->CreateObject("Ball");
    ball.transform().SetPosition({3, 2, 0});
    ball.AddComponent<engine::SphereCollider>().SetRadius(0.25f);
    ball.AddComponent<engine::Rigidbody>();
    Step();
    // Moves the shelf under the ball after both are in the world. Its top is at 0.5 and the ball's
    // radius is 0.25, so the ball rests at 0.75. Had the collider stayed at the origin, the ball
    // would fall past it, about 7 units in these 60 steps.
    shelf.transform().SetPosition({3, 0, 0});
    Step(60);
    EXPECT_NEAR(ball.transform().position().y, 0.75f, 0.02f);
}

struct ScaleCase {
    const char* name;
    bool onBodyChild;  // the collider holder of a body (a character widening) or a static prop
    bool capsule = false;  // a capsule is made over at its new size in its own memory
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ScaledCollider : public PhysicsTest, public ::testing::WithParamInterface<ScaleCase> {};

// Runs the same checks on a static collider and on one held by a child of a body. In the child
// case the scale changes on the holder, not on the object that has the body.
TEST_P(ScaledCollider, TakesItsNewSizeBeforeTheNextStep) {
    Load();
    engine::GameObject& root = scene->CreateObject("Root");
    engine::GameObject* holder = &root;
    if (GetParam().onBodyChild) {
        root.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        holder = &scene->CreateObject("Holder", &root);
    }
    if (GetParam().capsule) {
        holder->AddComponent<engine::CapsuleCollider>();  // radius 0.5 about y
    } else {
        holder->AddComponent<engine::BoxCollider>();
    }
    // Casts along +x from outside and returns where the ray enters, which for a shape centred on
    // the origin is minus its half width.
    auto entryX = [] {
        engine::RaycastHit hit;
        EXPECT_TRUE(engine::Physics::Raycast({-10, 0, 0}, {1, 0, 0}, hit));
        return hit.point.x;
    };
    Step();
    EXPECT_NEAR(entryX(), -0.5f, 1e-3f);  // a capsule's ray is this close
    // The half width of 0.5 becomes 0.5 · 4 = 2, so the ray enters at -2. The capsule stands along
    // y, so the x and z scale widens its radius the same way.
    holder->transform().SetLocalScale({4, 1, 4});
    Step();
    EXPECT_NEAR(entryX(), -2.0f, 1e-3f);
    // Shrinking is checked as well as growing, as a stale larger shape would still report -2 here.
    holder->transform().SetLocalScale({3, 1, 3});  // and back down a little
    Step();
    EXPECT_NEAR(entryX(), -1.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Physics, ScaledCollider,
                         ::testing::Values(ScaleCase{"StaticProp", false}, ScaleCase{"BodyChild", true},
                                           ScaleCase{"StaticCapsule", false, true},
                                           ScaleCase{"BodyChildCapsule", true, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- determinism ----

TEST_F(PhysicsTest, SameSceneSteppedTwiceGivesTheSamePosesAndEvents) {
    auto run = [this](std::vector<core::Vec3>& poses, std::vector<std::string>& events) {
        // The journal is shared between runs, so it is cleared first; otherwise the second run's
        // events would include the first's.
        physics_test::Journal().clear();
        Load();
        Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        std::vector<engine::Rigidbody*> bodies;
        for (int i = 0; i < 6; ++i) {
            const std::string name = std::string("B") += std::to_string(i);
            // Each box is shifted sideways from the one below and given its own spin, so the pile
            // topples and makes many contacts whose order could differ between runs.
            engine::Rigidbody& rb = DynamicBox(name, {0.3f * i, 1.0f + 1.1f * i, 0.2f * i}, true);
            rb.gameObject().AddComponent<ContactLog>();
            rb.SetAngularVelocity({0.1f * i, 0, 0.3f});
            bodies.push_back(&rb);
        }
        Step(120);
        for (engine::Rigidbody* rb : bodies) poses.push_back(rb->transform().position());
        events = physics_test::Journal();
    };
    std::vector<core::Vec3> first, second;
    std::vector<std::string> firstEvents, secondEvents;
    run(first, firstEvents);
    run(second, secondEvents);
    // Compared exactly, with no tolerance: the runs must agree in every coordinate.
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstEvents, secondEvents);
    // Guards against a hollow pass, since two empty journals would also be equal.
    EXPECT_GT(firstEvents.size(), 10u);
}

// Every round loads its scene again: once a scene has run, running it again must not take
// Bullet anything new from the system (a world rebuilt per load once made its multi-megabyte
// manifold and pair pools afresh each time).
TEST_F(PhysicsTest, ASceneLoadedAgainTakesBulletNothingNewFromTheSystem) {
    auto run = [this] {
        Load();
        Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        for (int i = 0; i < 6; ++i) DynamicBox(std::string("B") += std::to_string(i), {0.3f * i, 1.0f + 1.1f * i, 0}, true);
        Step(60);
        // Makes sure the boxes really touch, so that the memory for contacts is in use in every
        // round.
        EXPECT_GT(world.touchingPairCount(), 0);
    };
    run();
    run();
    // Taken after two rounds, which may still draw memory from the system. From here on, a reload
    // has to live on what Bullet already holds.
    const auto before = engine::physics_detail::BulletMemory::stats().fromSystem;
    run();
    run();
    EXPECT_EQ(engine::physics_detail::BulletMemory::stats().fromSystem, before);
}

}  // namespace
