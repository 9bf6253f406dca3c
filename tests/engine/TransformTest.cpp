#include <gtest/gtest.h>

#include <stdexcept>

#include "support/FrameDriver.h"

using core::Quat;
using core::Vec3;

namespace {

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
    ExpectNear(child.transform().position(), {10, 0, -2});
    child.transform().SetPosition({0, 0, 0});
    ExpectNear(child.transform().localPosition(), {0, 0, -5});
    ExpectNear(child.transform().forward(), {1, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPoseAsAsked) {
    engine::GameObject& parent = scene().CreateObject("Parent");
    parent.transform().SetPosition({0, 5, 0});
    engine::GameObject& a = scene().CreateObject("A");
    a.transform().SetPosition({1, 0, 0});
    a.transform().SetParent(&parent.transform(), true);
    ExpectNear(a.transform().position(), {1, 0, 0});
    ExpectNear(a.transform().localPosition(), {1, -5, 0});
    engine::GameObject& b = scene().CreateObject("B");
    b.transform().SetPosition({1, 0, 0});
    b.transform().SetParent(&parent.transform(), false);
    ExpectNear(b.transform().position(), {1, 5, 0});
    EXPECT_EQ(&parent.transform().GetChild(1), &b.transform());
    EXPECT_THROW(parent.transform().SetParent(&b.transform()), std::invalid_argument);
}

TEST_F(TransformTest, RotateIsAboutOwnAxesAndLookAtAimsForward) {
    engine::GameObject& o = scene().CreateObject("O");
    o.transform().SetRotation(Quat::Euler(90, 0, 0));  // own up is world +z
    o.transform().Rotate({0, 90, 0});
    ExpectNear(o.transform().up(), {0, 0, 1});
    ExpectNear(o.transform().forward(), {1, 0, 0});
    o.transform().SetPosition({1, 1, 1});
    o.transform().LookAt({1, 1, 5});
    ExpectNear(o.transform().forward(), {0, 0, 1});
    ExpectNear(o.transform().up(), {0, 1, 0});
    const Quat before = o.transform().rotation();
    o.transform().LookAt({1, 1, 1});  // target at the position: unchanged
    EXPECT_EQ(o.transform().rotation(), before);
}

TEST_F(TransformTest, ChildIndexOutOfRangeIsAClearError) {
    engine::GameObject& o = scene().CreateObject("Holder");
    scene().CreateObject("Only", &o);
    try {
        o.transform().GetChild(1);
        FAIL() << "expected an error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "GetChild(1): 'Holder' has 1 children");
    }
    EXPECT_THROW(o.transform().GetChild(-1), std::out_of_range);
    EXPECT_EQ(o.transform().Find("Only"), &o.transform().GetChild(0));
    EXPECT_EQ(o.transform().Find("Missing"), nullptr);
    EXPECT_THROW(o.SetLayer(32), std::out_of_range);
}

}  // namespace
