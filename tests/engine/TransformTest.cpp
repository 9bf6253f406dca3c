#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include "support/FrameDriver.h"

using core::Quat;
using core::Vec3;

namespace {

// Compares each axis on its own, so a failure shows which component is off. The tolerance absorbs
// float rounding from the rotations.
void ExpectNear(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

class TransformTest : public ::testing::Test {
protected:
    void SetUp() override { driver.runtime.LoadScene("s", nullptr); }
    engine::Scene& scene() { return driver.runtime.scene(); }
    testing_support::FrameDriver driver;
};

TEST_F(TransformTest, WorldPoseComposesParentScaleRotationAndPosition) {
    engine::GameObject& parent = scene().CreateObject("Parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalRotation(Quat::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    engine::GameObject& child = scene().CreateObject("Child", &parent);
    child.transform().SetLocalPosition({1, 0, 0});
    // Scale comes first, then rotation, then position: (1, 0, 0) doubles to (2, 0, 0), the 90°
    // turn about y takes +x to -z giving (0, 0, -2), and the parent's position adds 10 on x.
    ExpectNear(child.transform().position(), {10, 0, -2});
    child.transform().SetPosition({0, 0, 0});
    // The same steps undone in reverse: the offset from the parent is (-10, 0, 0), turning back
    // gives (0, 0, -10), and dividing by the scale of 2 gives (0, 0, -5).
    ExpectNear(child.transform().localPosition(), {0, 0, -5});
    ExpectNear(child.transform().forward(), {1, 0, 0});
}

// The physics write-back sets a pose and keeps what it reads back: the result must be the
// bits the two setters and two getters give, under a root and under a turned, scaled parent.
TEST_F(TransformTest, SetPoseReadingBackGivesTheSameBitsAsTheSettersAndGetters) {
    engine::GameObject& top = scene().CreateObject("Top");
    top.transform().SetLocalPosition({3.3f, -1.7f, 0.25f});
    top.transform().SetLocalRotation(Quat::Euler(10, 37, -5));
    top.transform().SetLocalScale({1.5f, 0.75f, 2});
    engine::GameObject& middle = scene().CreateObject("Middle", &top);
    middle.transform().SetLocalRotation(Quat::Euler(0, -71, 12));
    const Vec3 p{0.123f, 4.56f, -7.89f};
    const Quat q{0.31f, -0.52f, 0.2f, 0.7801f};  // not quite unit, as Bullet's may be
    for (engine::GameObject* parent : {static_cast<engine::GameObject*>(nullptr), &top, &middle}) {
        SCOPED_TRACE(parent == nullptr ? "root" : parent->name());
        engine::Transform& a = scene().CreateObject("A", parent).transform();
        engine::Transform& b = scene().CreateObject("B", parent).transform();
        a.SetPosition(p);
        a.SetRotation(q);
        Vec3 readP;
        Quat readQ;
        b.SetPositionAndRotation(p, q, readP, readQ);
        const Vec3 lpa = a.localPosition(), lpb = b.localPosition();
        EXPECT_EQ(std::memcmp(&lpa, &lpb, sizeof(Vec3)), 0);
        const Quat la = a.localRotation(), lb = b.localRotation();
        EXPECT_EQ(std::memcmp(&la, &lb, sizeof(Quat)), 0);
        const Vec3 pa = a.position();
        const Quat qa = a.rotation();
        EXPECT_EQ(std::memcmp(&pa, &readP, sizeof(Vec3)), 0);
        EXPECT_EQ(std::memcmp(&qa, &readQ, sizeof(Quat)), 0);
        // Moved again with the same turn: the local turn kept from the last write gives the
        // position and local turn of a full write.
        const Vec3 p2{-2.5f, 0.75f, 11.0f};
        a.SetPositionAndRotation(p2, q, readP, readQ);
        Vec3 keptRead;
        b.SetPositionWithLocalRotation(p2, lb, keptRead);
        const Vec3 a2 = a.localPosition(), b2 = b.localPosition();
        EXPECT_EQ(std::memcmp(&a2, &b2, sizeof(Vec3)), 0);
        EXPECT_EQ(std::memcmp(&readP, &keptRead, sizeof(Vec3)), 0);
        const Quat la2 = a.localRotation(), lb2 = b.localRotation();
        EXPECT_EQ(std::memcmp(&la2, &lb2, sizeof(Quat)), 0);
    }
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPoseAsAsked) {
    engine::GameObject& parent = scene().CreateObject("Parent");
    parent.transform().SetPosition({0, 5, 0});
    engine::GameObject& a = scene().CreateObject("A");
    a.transform().SetPosition({1, 0, 0});
    a.transform().SetParent(&parent.transform(), true);
    ExpectNear(a.transform().position(), {1, 0, 0});
    // To stay at (1, 0, 0) under a parent at height 5, the local position must become (1, -5, 0).
    ExpectNear(a.transform().localPosition(), {1, -5, 0});
    engine::GameObject& b = scene().CreateObject("B");
    b.transform().SetPosition({1, 0, 0});
    b.transform().SetParent(&parent.transform(), false);
    // Here the local (1, 0, 0) is kept and now counts from the parent, so the object moves up by 5
    // in the world.
    ExpectNear(b.transform().position(), {1, 5, 0});
    EXPECT_EQ(&parent.transform().GetChild(1), &b.transform());
    // B is already a child of Parent, so this would close a loop in which a walk to the root never
    // ends. It is refused with an exception.
    EXPECT_THROW(parent.transform().SetParent(&b.transform()), std::invalid_argument);
}

TEST_F(TransformTest, RotateIsAboutOwnAxesAndLookAtAimsForward) {
    engine::GameObject& o = scene().CreateObject("O");
    o.transform().SetRotation(Quat::Euler(90, 0, 0));  // own up is world +z
    o.transform().Rotate({0, 90, 0});
    // The turn is about the object's own up, which therefore stays at world +z, while forward goes
    // from (0, -1, 0) to +x. A turn about world up would have left forward alone and moved up
    // instead.
    ExpectNear(o.transform().up(), {0, 0, 1});
    ExpectNear(o.transform().forward(), {1, 0, 0});
    o.transform().SetPosition({1, 1, 1});
    o.transform().LookAt({1, 1, 5});
    ExpectNear(o.transform().forward(), {0, 0, 1});
    // LookAt sets the whole rotation: the earlier tilt is gone and up is world up again.
    ExpectNear(o.transform().up(), {0, 1, 0});
    const Quat before = o.transform().rotation();
    o.transform().LookAt({1, 1, 1});  // target at the position: unchanged
    // With the target at the object's own position there is no direction to aim along, so the
    // rotation must stay exactly equal, not merely close.
    EXPECT_EQ(o.transform().rotation(), before);
}

// Every way a world value can change is stamped on the transform or a parent, and only the
// scale or a parent change counts as a scale change; reading changes nothing.
TEST_F(TransformTest, ChangeStampsSeeEveryChangeOnTheWayToTheRoot) {
    using engine::Transform;
    // One way to change a transform. The change may touch any of the four, but the questions
    // afterwards go to the leaf; scale is the answer expected from ScaleChangedSince.
    struct Case {
        const char* what;
        std::function<void(Transform& top, Transform& middle, Transform& leaf, Transform& other)> change;
        bool scale;
    };
    // Cases on top and middle show that the leaf notices changes made above it. Reparenting is
    // marked as a scale change even when the world pose is kept, since the scales above the leaf
    // may differ under the new parent.
    const std::vector<Case> cases = {
        {"top SetLocalPosition",
         [](Transform& t, Transform&, Transform&, Transform&) {
             t.SetLocalPosition({1, 0, 0});
         },
         false},
        {"middle SetLocalRotation",
         [](Transform&, Transform& m, Transform&, Transform&) { m.SetLocalRotation(Quat::Euler(0, 30, 0)); }, false},
        {"middle SetLocalEulerAngles",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.SetLocalEulerAngles({0, 30, 0});
         },
         false},
        {"leaf SetPosition",
         [](Transform&, Transform&, Transform& l, Transform&) {
             l.SetPosition({0, 2, 0});
         },
         false},
        {"top SetRotation",
         [](Transform& t, Transform&, Transform&, Transform&) { t.SetRotation(Quat::Euler(10, 0, 0)); }, false},
        {"middle Rotate",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.Rotate({0, 5, 0});
         },
         false},
        {"middle Rotate in world space",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.Rotate({0, 5, 0}, true);
         },
         false},
        {"top Translate",
         [](Transform& t, Transform&, Transform&, Transform&) {
             t.Translate({0, 0, 1});
         },
         false},
        {"leaf LookAt",
         [](Transform&, Transform&, Transform& l, Transform&) {
             l.LookAt({5, 0, 5});
         },
         false},
        {"top SetLocalScale",
         [](Transform& t, Transform&, Transform&, Transform&) {
             t.SetLocalScale({2, 2, 2});
         },
         true},
        {"middle SetParent keeping the world pose",
         [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, true); }, true},
        {"middle SetParent keeping the local pose",
         [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, false); }, true},
        {"leaf SetParent to the root", [](Transform&, Transform&, Transform& l, Transform&) { l.SetParent(nullptr); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh chain, so a change made by one case cannot be mistaken for the
        // effect of the next.
        engine::GameObject& top = scene().CreateObject("Top");
        engine::GameObject& middle = scene().CreateObject("Middle", &top);
        engine::GameObject& leaf = scene().CreateObject("Leaf", &middle);
        engine::GameObject& other = scene().CreateObject("Other");
        other.transform().SetLocalPosition({0, 0, 3});
        other.transform().SetLocalScale({3, 3, 3});
        // Taken after all objects are created and Other is set up, so none of that counts as a
        // change.
        const std::uint64_t before = Transform::Now();
        (void)leaf.transform().position();
        (void)leaf.transform().rotation();
        (void)leaf.transform().lossyScale();
        EXPECT_FALSE(leaf.transform().ChangedSince(before)) << "reading is no change";
        c.change(top.transform(), middle.transform(), leaf.transform(), other.transform());
        EXPECT_TRUE(leaf.transform().ChangedSince(before));
        EXPECT_EQ(leaf.transform().ScaleChangedSince(before), c.scale);
        // The comparison is strict: a change already made does not count against a stamp taken
        // after it.
        EXPECT_FALSE(leaf.transform().ChangedSince(Transform::Now()));
    }
    // A walk that stops below a transform does not see that transform's changes.
    engine::GameObject& body = scene().CreateObject("Body");
    engine::GameObject& child = scene().CreateObject("Child", &body);
    const std::uint64_t before = Transform::Now();
    body.transform().SetPosition({4, 0, 0});
    // The second argument ends the walk before Body is checked, so Body's move goes unseen.
    // Without it, the walk reaches the root and finds the move.
    EXPECT_FALSE(child.transform().ChangedSince(before, &body.transform()));
    EXPECT_TRUE(child.transform().ChangedSince(before));
}

// Every level worked out, as the point transforms did before they skipped plain levels.
Vec3 TransformPointEveryLevel(const engine::Transform& t, Vec3 p) {
    for (const engine::Transform* level = &t; level != nullptr; level = level->parent()) {
        p = level->localPosition() + level->localRotation() * Vec3::Scale(level->localScale(), p);
    }
    return p;
}

Vec3 InverseTransformPointEveryLevel(const engine::Transform& t, Vec3 world) {
    const Vec3 inParent = t.parent() != nullptr ? InverseTransformPointEveryLevel(*t.parent(), world) : world;
    const Vec3 unrotated = t.localRotation().Inverse() * (inParent - t.localPosition());
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDiv(unrotated.x, t.localScale().x), safeDiv(unrotated.y, t.localScale().y),
            safeDiv(unrotated.z, t.localScale().z)};
}

bool SameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

// Plain levels (no offset, turn or scale) are skipped where that gives the same bits: points
// with zeros of either sign, infinities and NaNs, under plain levels, under levels that were
// moved and moved back, placed at -0 or turned by w = -1, and under turned ones.
TEST_F(TransformTest, PointTransformsGiveTheBitsOfEveryLevelWorkedOut) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    engine::GameObject& world = scene().CreateObject("World");
    engine::GameObject& turned = scene().CreateObject("Turned", &world);
    turned.transform().SetLocalPosition({2.5f, 0.0f, -1.25f});
    turned.transform().SetLocalRotation(Quat::Euler(0, 37, 0));
    engine::GameObject& group = scene().CreateObject("Group", &turned);
    engine::GameObject& movedBack = scene().CreateObject("MovedBack", &group);
    movedBack.transform().SetLocalPosition({1, 2, 3});
    movedBack.transform().SetLocalScale({2, 2, 2});
    movedBack.transform().SetLocalPosition({0, 0, 0});
    movedBack.transform().SetLocalScale({1, 1, 1});
    engine::GameObject& negativeZero = scene().CreateObject("NegativeZero", &movedBack);
    negativeZero.transform().SetLocalPosition({-0.0f, 0.0f, 0.0f});
    engine::GameObject& fullTurn = scene().CreateObject("FullTurn", &negativeZero);
    fullTurn.transform().SetLocalRotation({-0.0f, 0.0f, -0.0f, -1.0f});
    engine::GameObject& leaf = scene().CreateObject("Leaf", &fullTurn);
    leaf.transform().SetLocalRotation(Quat::Euler(12, -71, 5));
    leaf.transform().SetLocalScale({0.5f, 3, 1});
    const std::vector<Vec3> points = {
        {0.123f, 4.56f, -7.89f}, {0, 1, 2},      {-0.0f, 1, 2},   {1, -0.0f, 0}, {0, 0, 0},
        {-0.0f, -0.0f, -0.0f},  {inf, 1, 2},    {1, -inf, 2},    {nan, 1, 2},   {1, 2, nan},
        {1e-40f, -3, 7},        {3e38f, 1, -1}, {-5, 1e-7f, 2},  {0, -0.0f, 4}, {7, 0, -0.0f},
    };
    for (engine::GameObject* o : {&world, &turned, &group, &movedBack, &negativeZero, &fullTurn, &leaf}) {
        SCOPED_TRACE(o->name());
        for (const Vec3& p : points) {
            SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y << ", " << p.z);
            EXPECT_TRUE(SameBits(o->transform().TransformPoint(p), TransformPointEveryLevel(o->transform(), p)));
            EXPECT_TRUE(SameBits(o->transform().InverseTransformPoint(p),
                                 InverseTransformPointEveryLevel(o->transform(), p)));
        }
    }
}

// Under parents that are all plain, the setters take a position as it is when the plain levels
// keep it: the same bits as the walk up the parents, -0, infinities and NaNs included.
TEST_F(TransformTest, SettersUnderPlainParentsGiveTheBitsOfTheWalkUpThem) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    engine::GameObject& outer = scene().CreateObject("Outer");
    engine::GameObject& group = scene().CreateObject("Group", &outer);
    group.transform().SetLocalPosition({-0.0f, 0.0f, -0.0f});  // plain: a zero of either sign
    ASSERT_TRUE(group.transform().PlainToRoot());
    engine::Transform& walked = scene().CreateObject("Walked", &group).transform();
    engine::Transform& taken = scene().CreateObject("Taken", &group).transform();
    const Quat q = Quat::Euler(10, 80, -5);
    const Quat parentRotation = group.transform().rotation();
    const std::vector<Vec3> points = {
        {0.123f, 4.56f, -7.89f}, {0, 0, 0},   {-0.0f, 1, 2}, {1, -0.0f, 0}, {3, 1, -0.0f},
        {inf, 1, 2},            {1, -inf, 2}, {nan, 1, 2},  {1e-40f, -3, 7},
    };
    for (const Vec3& p : points) {
        SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y << ", " << p.z);
        Vec3 readWalked, readTaken;
        Quat turnWalked, turnTaken;
        walked.SetPositionAndRotation(p, q, parentRotation, readWalked, turnWalked, false);
        taken.SetPositionAndRotation(p, q, parentRotation, readTaken, turnTaken, true);
        EXPECT_TRUE(SameBits(walked.localPosition(), taken.localPosition()));
        EXPECT_TRUE(SameBits(readWalked, readTaken));
        walked.SetPositionWithLocalRotation(p, q, readWalked, false);
        taken.SetPositionWithLocalRotation(p, q, readTaken, true);
        EXPECT_TRUE(SameBits(walked.localPosition(), taken.localPosition()));
        EXPECT_TRUE(SameBits(readWalked, readTaken));
    }
    outer.transform().SetLocalScale({1, 2, 1});
    EXPECT_FALSE(group.transform().PlainToRoot());
}

TEST_F(TransformTest, ChildIndexOutOfRangeIsAClearError) {
    engine::GameObject& o = scene().CreateObject("Holder");
    scene().CreateObject("Only", &o);
    try {
        o.transform().GetChild(1);
        FAIL() << "expected an error";
    } catch (const std::out_of_range& e) {
        // The whole text is compared, so it must give the index asked for, the object's name and
        // the number of children.
        EXPECT_STREQ(e.what(), "GetChild(1): 'Holder' has 1 children");
    }
    EXPECT_THROW(o.transform().GetChild(-1), std::out_of_range);
    EXPECT_EQ(o.transform().Find("Only"), &o.transform().GetChild(0));
    // Looking up a name that is absent is an ordinary result, a null pointer, whereas a bad index
    // throws, negative ones included.
    EXPECT_EQ(o.transform().Find("Missing"), nullptr);
    EXPECT_THROW(o.SetLayer(32), std::out_of_range);
}

}  // namespace
