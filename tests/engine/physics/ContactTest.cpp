// Contact events: start, stay and trigger enter, who receives them, and in which order.
#include <stdexcept>

#include "PhysicsFixture.h"
#include "core/Log.h"
#include "engine/physics/Physics.h"
#include "support/LogCapture.h"

namespace {

using engine::ForceMode;
using physics_test::ContactLog;
using physics_test::Journal;
using physics_test::PhysicsTest;

/// Pushes its body with a constant force every fixed step.
class Pusher : public engine::Component {
public:
    // Runs once per fixed step, so the push is renewed each step. The object must already carry a
    // Rigidbody by then, because the pointer is used directly.
    void FixedUpdate() { GetComponent<engine::Rigidbody>()->AddForce(force); }
    core::Vec3 force;
};

// Fails on every collision start, to show that an exception in one receiver is logged, disables
// that receiver, and does not keep the event from the components after it.
class Thrower : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision&) { throw std::runtime_error("boom"); }
};

// The unit boxes start with centres 3 apart, a gap of 2, and equal opposite forces close it at x =
// 0. The forces never stop, so the contact must last until the end as one start followed by stays.
TEST_F(PhysicsTest, TwoBoxesPushedTogetherStartOnceThenStayEveryStepSideAFirst) {
    Load();
    engine::Rigidbody& a = DynamicBox("A", {-1.5f, 0, 0});
    engine::Rigidbody& b = DynamicBox("B", {1.5f, 0, 0});
    a.gameObject().AddComponent<Pusher>().force = {20, 0, 0};
    b.gameObject().AddComponent<Pusher>().force = {-20, 0, 0};
    ContactLog& logA = a.gameObject().AddComponent<ContactLog>();
    ContactLog& logB = b.gameObject().AddComponent<ContactLog>();
    long long startStep = -1;
    // Reads the step counter from inside the callback, which fixes the step the contact began in.
    // If it reads 20 and the run ends at 60, exactly 40 stays are expected.
    logA.onEnter = [&](const engine::Collision&) { startStep = world.stepCount(); };
    Step(60);
    // Still -1 if no contact was ever reported, in which case the stay counts below would mean
    // nothing.
    ASSERT_GT(startStep, 0);
    const int stepsSince = static_cast<int>(world.stepCount() - startStep);
    EXPECT_EQ(logA.enters, 1);
    EXPECT_EQ(logB.enters, 1);
    EXPECT_EQ(logA.stays, stepsSince) << "one stay per step, from the step after the start";
    EXPECT_EQ(logB.stays, stepsSince);
    // A joined first, so it hears first, every step.
    ASSERT_GE(Journal().size(), 4u);
    // Both logs append to the one journal, so these entries check the order across the two
    // objects, which the separate counters cannot show.
    EXPECT_EQ(Journal()[0], "A:Enter:B");
    EXPECT_EQ(Journal()[1], "B:Enter:A");
    EXPECT_EQ(Journal()[2], "A:Stay:B");
    EXPECT_EQ(Journal()[3], "B:Stay:A");
    // Points deepest first; normals point from the other box toward the receiver.
    ASSERT_FALSE(logA.lastPoints.empty());
    // Compares neighbours, so a single contact point passes without a comparison. Deeper overlap
    // is a smaller separation, hence the ascending order.
    for (std::size_t i = 1; i < logA.lastPoints.size(); ++i) {
        EXPECT_LE(logA.lastPoints[i - 1].separation, logA.lastPoints[i].separation);
    }
    // A is on the left, so the direction from B toward A is -x; B sees the same contact with the
    // opposite sign.
    EXPECT_LT(logA.lastPoints[0].normal.x, -0.99f);
    EXPECT_GT(logB.lastPoints[0].normal.x, 0.99f);
    EXPECT_NEAR(logA.lastPoints[0].point.x, 0.0f, 0.05f);
}

// The contact events skip objects, and stop walking components, by the object's count of
// receivers: it follows receivers destroyed (also while still listed) and added later.
TEST_F(PhysicsTest, ReceiversDestroyedOrAddedDuringContactKeepTheOthersHearingEveryStay) {
    Load();
    engine::Rigidbody& a = DynamicBox("A", {-1.5f, 0, 0});
    engine::Rigidbody& b = DynamicBox("B", {1.5f, 0, 0});
    a.gameObject().AddComponent<Pusher>().force = {20, 0, 0};
    b.gameObject().AddComponent<Pusher>().force = {-20, 0, 0};
    // Two receivers on one object, so that one can be destroyed while the other goes on listening
    // to the same contact.
    ContactLog& first = a.gameObject().AddComponent<ContactLog>();
    ContactLog& second = a.gameObject().AddComponent<ContactLog>();
    Step(60);
    ASSERT_EQ(first.enters, 1);
    ASSERT_GT(first.stays, 0);
    ASSERT_EQ(second.stays, first.stays);

    const int secondBefore = second.stays;
    // The pushers keep the boxes pressed together, so the contact outlives the receiver. From here
    // `first` must not be read again.
    scene->Destroy(first);
    Step(5);
    EXPECT_EQ(second.stays, secondBefore + 5) << "the one left hears every step";

    // Both logs are added while the boxes already touch. They hear the running contact as stays
    // from the next step on, five in five steps, without the contact having to start over.
    ContactLog& late = a.gameObject().AddComponent<ContactLog>();
    ContactLog& onB = b.gameObject().AddComponent<ContactLog>();
    Step(5);
    // Five stays from the steps after the destruction plus five from these: neither removing nor
    // adding a receiver cost the remaining one a step.
    EXPECT_EQ(second.stays, secondBefore + 10);
    EXPECT_EQ(late.stays, 5);
    EXPECT_EQ(onB.stays, 5) << "an object that had no receiver hears once it has one";
}

// Sliding keeps changing where the box touches the wall, and that must not be taken for a new
// contact. The wall runs from z = -50 to 50, so the box starting at -10 has room to slide without
// leaving its end.
TEST_F(PhysicsTest, BoxPressedAlongAWallStaysOncePerStepWithoutRestarting) {
    Load();
    Box("Wall", {1.0f, 0, 0}, {1, 4, 100});
    // The wall's near face is at x = 0.5 and the box's right face at 0.3, so the box first crosses
    // a gap of 0.2 before it touches.
    engine::Rigidbody& box = DynamicBox("Box", {-0.2f, 0, -10});
    // Pressed into the wall and dragged along it, against a friction of 0.6 × 30 N.
    box.gameObject().AddComponent<Pusher>().force = {30, 0, 25};
    ContactLog& log = box.gameObject().AddComponent<ContactLog>();
    long long startStep = -1;
    log.onEnter = [&](const engine::Collision&) { startStep = world.stepCount(); };
    Step(100);
    ASSERT_GT(startStep, 0);
    EXPECT_EQ(log.enters, 1);
    // One enter alone would also fit a contact that was lost and never reported again; matching
    // the stays to the steps since the start rules that out.
    EXPECT_EQ(log.stays, static_cast<int>(world.stepCount() - startStep));
    EXPECT_GT(box.transform().position().z, -9.0f) << "it slid along the wall";
    // With its face exactly on the wall at 0.5, the unit box has its centre at x = 0; the 0.01
    // allows for slight overlap.
    EXPECT_LT(box.transform().position().x, 0.01f) << "and never went into it";
}

// The runner crosses one enabled and one disabled trigger. It checks that the overlap is reported
// once to each side, and that it yields trigger events only, with no collision events and no loss
// of speed.
TEST_F(PhysicsTest, BodyPassingThroughATriggerEntersOnceOnBothSidesUnslowed) {
    Load();
    engine::GameObject& tuft = Box("Tuft", {0, 0, 0});
    tuft.GetComponent<engine::BoxCollider>()->SetTrigger(true);
    ContactLog& tuftLog = tuft.AddComponent<ContactLog>();
    engine::Rigidbody& runner = DynamicBox("Runner", {-3, 0, 0});
    ContactLog& runnerLog = runner.gameObject().AddComponent<ContactLog>();
    runner.SetVelocity({5, 0, 0});
    // A disabled trigger on the way reports nothing to anyone.
    engine::GameObject& hidden = Box("Hidden", {1.5f, 0, 0});
    hidden.GetComponent<engine::BoxCollider>()->SetTrigger(true);
    hidden.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    ContactLog& hiddenLog = hidden.AddComponent<ContactLog>();
    // 75 steps of 0.02 s are 1.5 s, so at speed 5 the runner covers 7.5 and ends near x = 4.5,
    // beyond both the tuft at 0 and the hidden box at 1.5.
    Step(75);
    EXPECT_GT(runner.transform().position().x, 3.0f);
    EXPECT_FLOAT_EQ(runner.velocity().x, 5.0f) << "a trigger does not push";
    EXPECT_EQ(tuftLog.triggers, 1);
    EXPECT_EQ(runnerLog.triggers, 1);
    // Each side is handed the other's collider, so the runner must be given the tuft's.
    EXPECT_EQ(runnerLog.lastTrigger, tuft.GetComponent<engine::BoxCollider>());
    EXPECT_EQ(tuftLog.enters + tuftLog.stays + runnerLog.enters + runnerLog.stays, 0);
    EXPECT_EQ(hiddenLog.triggers, 0);
    EXPECT_EQ(runnerLog.triggers, 1);
}

// A crate at rest does not move into anything, so both overlaps have to be noticed from the
// trigger's side: first when a trigger moves, then when one is enabled in place.
TEST_F(PhysicsTest, TriggerMovedOrEnabledAroundASleepingBodyStillEnters) {
    Load();
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    engine::Rigidbody& crate = DynamicBox("Crate", {0, 0.5f, 0}, true);
    ContactLog& log = crate.gameObject().AddComponent<ContactLog>();
    engine::GameObject& walker = Box("Walker", {5, 0.5f, 0});
    walker.GetComponent<engine::BoxCollider>()->SetTrigger(true);
    engine::GameObject& tuft = Box("Tuft", {0, 0.5f, 0}, {2, 2, 2});
    engine::BoxCollider& tuftCollider = *tuft.GetComponent<engine::BoxCollider>();
    tuftCollider.SetTrigger(true);
    // It already surrounds the crate but is disabled, so it must stay silent while the crate
    // settles and count only once it is enabled.
    tuftCollider.SetEnabled(false);
    Step(60);
    // The rest of the test is about a sleeping body, so it stops here if the crate has not come to
    // rest within the 60 steps.
    ASSERT_TRUE(crate.IsSleeping());
    // The walker has no Rigidbody; setting its transform is the only sign of the move. It now
    // spans x from 0 to 1 and overlaps the crate, which spans -0.5 to 0.5.
    walker.transform().SetPosition({0.5f, 0.5f, 0});  // moved by its transform, like a pedestrian
    Step();
    EXPECT_EQ(log.triggers, 1);
    EXPECT_EQ(log.lastTrigger, walker.GetComponent<engine::BoxCollider>());
    tuftCollider.SetEnabled(true);  // respawned around the crate
    Step();
    // The walker still overlaps the crate, so a total of exactly two also shows that its enter was
    // not repeated.
    EXPECT_EQ(log.triggers, 2);
    EXPECT_EQ(log.lastTrigger, &tuftCollider);
    EXPECT_TRUE(crate.IsSleeping()) << "a trigger does not wake it";
}

// One contact is heard by two objects on the character's side, the child holding the collider and
// the root holding the body. The prop on the other side is told of the root, not of the child.
TEST_F(PhysicsTest, ContactOfAChildColliderReachesTheBodysRootAndNamesIt) {
    Load();
    // Character: body on the root (tag 100), collider on child 0.
    engine::GameObject& bot = scene->CreateObject("Bot");
    bot.SetTag("100");
    bot.transform().SetPosition({-3, 0, 0});
    engine::Rigidbody& body = bot.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    ContactLog& botLog = bot.AddComponent<ContactLog>();
    engine::GameObject& holder = scene->CreateObject("Holder", &bot);
    holder.AddComponent<engine::CapsuleCollider>();
    ContactLog& holderLog = holder.AddComponent<ContactLog>();
    holderLog.SetEnabled(false);  // contact callbacks reach disabled components too
    // A prop, with a component that throws: the others still hear the contact.
    engine::GameObject& prop = Box("Prop", {0, 0, 0});
    // Added before the prop's log, so an exception that escaped the walk over the components would
    // keep that log from hearing the contact.
    prop.AddComponent<Thrower>();
    ContactLog& propLog = prop.AddComponent<ContactLog>();
    body.SetVelocity({6, 0, 0});
    // Has to exist before the steps run, since the report of the exception is written during the
    // contact and counted afterwards.
    testing_support::LogCapture log;
    core::Log::SetEnabled(true);
    // At speed 6 the body could cover 4.8 in 40 steps of 0.02 s, enough to reach the prop from x =
    // -3.
    Step(40);
    ASSERT_EQ(propLog.enters, 1);
    EXPECT_EQ(propLog.lastOther, &bot);
    EXPECT_EQ(propLog.lastOther->tag(), "100");
    EXPECT_EQ(propLog.lastOtherBody, &body);
    EXPECT_EQ(botLog.enters, 1);
    EXPECT_EQ(holderLog.enters, 1);
    EXPECT_EQ(botLog.lastOther, &prop);
    EXPECT_EQ(log.Count(core::LogLevel::Error, "Prop (Thrower) OnCollisionEnter: boom"), 1);
    EXPECT_FALSE(prop.GetComponent<Thrower>()->enabled());
}

// Both boxes are children of one body, so the contact has to be traced back to the collider that
// touched. The raycasts then check that queries tell the two apart as well.
TEST_F(PhysicsTest, BodyWithSeveralCollidersNamesTheOneThatTouched) {
    Load();
    engine::GameObject& cart = scene->CreateObject("Cart");
    engine::Rigidbody& body = cart.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    // Keeps the cart from turning when it hits, which could otherwise swing the left box into the
    // wall and spoil the check that it hears nothing.
    body.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    engine::GameObject& left = Box("Left", {-1, 0, 0}, {1, 1, 1}, &cart);
    engine::GameObject& right = Box("Right", {1, 0, 0}, {1, 1, 1}, &cart);
    ContactLog& leftLog = left.AddComponent<ContactLog>();
    ContactLog& rightLog = right.AddComponent<ContactLog>();
    engine::GameObject& wall = Box("Wall", {4, 0, 0}, {1, 4, 4});
    ContactLog& wallLog = wall.AddComponent<ContactLog>();
    body.SetVelocity({5, 0, 0});
    // The right box's front is at x = 1.5 and the wall's near face at 3.5. At speed 5 the gap of 2
    // takes about 20 steps, so 40 are plenty.
    Step(40);
    ASSERT_EQ(wallLog.enters, 1);
    EXPECT_EQ(wallLog.lastOtherCollider, right.GetComponent<engine::BoxCollider>());
    // The collider names the child that touched, while the object reported is the one carrying the
    // body.
    EXPECT_EQ(wallLog.lastOther, &cart);
    EXPECT_EQ(rightLog.enters, 1);
    EXPECT_EQ(leftLog.enters, 0) << "only the touching collider's object hears it";

    engine::RaycastHit hit;
    // The rays start from where the boxes are now, since the cart has moved; each runs along z and
    // so crosses only the box it is aimed at.
    ASSERT_TRUE(engine::Physics::Raycast(left.transform().position() - core::Vec3{0, 0, 5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, left.GetComponent<engine::BoxCollider>());
    ASSERT_TRUE(engine::Physics::Raycast(right.transform().position() - core::Vec3{0, 0, 5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, right.GetComponent<engine::BoxCollider>());
}

TEST_F(PhysicsTest, DisabledColliderTouchesNothingAndEnablingItStartsAgain) {
    Load();
    engine::GameObject& floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    engine::BoxCollider& floorCollider = *floor.GetComponent<engine::BoxCollider>();
    ContactLog& floorLog = floor.AddComponent<ContactLog>();
    engine::Rigidbody& crate = DynamicBox("Crate", {0, 0.5f, 0}, true);
    ContactLog& crateLog = crate.gameObject().AddComponent<ContactLog>();
    Step(5);
    ASSERT_EQ(crateLog.enters, 1);
    // Switched off and on between two steps: the contact starts over.
    floorCollider.SetEnabled(false);
    // The collider ends up in the state it had at the last step, so comparing only its enabled
    // flag between steps would miss the change. Both sides must still see a second enter.
    floorCollider.SetEnabled(true);
    Step();
    EXPECT_EQ(crateLog.enters, 2);
    EXPECT_EQ(floorLog.enters, 2);
    // Switched off for good: the crate falls through, and neither side hears of the floor.
    floorCollider.SetEnabled(false);
    // Sums starts and stays after the collider is switched off, so one comparison later catches
    // either kind of event.
    const int floorEvents = floorLog.enters + floorLog.stays;
    const int crateEvents = crateLog.enters + crateLog.stays;
    Step(30);
    EXPECT_LT(crate.transform().position().y, -1.0f);
    EXPECT_EQ(floorLog.enters + floorLog.stays, floorEvents);
    EXPECT_EQ(crateLog.enters + crateLog.stays, crateEvents);
    // A body whose own collider is disabled still falls, through everything.
    engine::GameObject& ledge2 = Box("Ground", {20, -0.5f, 0}, {4, 1, 4});
    engine::Rigidbody& fragment = DynamicBox("Fragment", {20, 0.5f, 0}, true);
    Step(20);
    // The fragment must first be resting on the ground, so that the fall afterwards can come only
    // from disabling its own collider.
    ASSERT_NEAR(fragment.transform().position().y, 0.5f, 0.01f);
    fragment.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    Step(30);
    EXPECT_LT(fragment.transform().position().y, -1.0f);
    EXPECT_EQ(fragment.GetComponent<ContactLog>(), nullptr);
    (void)ledge2;
    // An inactive object's collider is out as well.
    engine::GameObject& ledge = Box("Ledge", crate.transform().position() - core::Vec3{0, 2, 0}, {4, 1, 4});
    ledge.SetActive(false);
    Step(30);
    // Still the sum taken when the floor was switched off: the falling crate has touched nothing
    // since, and the inactive ledge in its path must not add to it.
    EXPECT_EQ(crateLog.enters + crateLog.stays, crateEvents);
}

}  // namespace
