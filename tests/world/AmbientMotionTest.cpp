/*
 * Steps small scenes frame by frame and compares transforms and texture offsets with values worked
 * out by hand for four ambient components: a bobbing item, a spinner, a sign that turns with the
 * camera and a scrolling texture. Each test builds its objects in a Load callback, keeps pointers
 * to them and advances the inherited driver, so the results follow from the deltas passed in.
 * Besides the motion itself, the tests cover outside changes such as a moved object, a disabled
 * component, a turned or scaled parent and an absent anchor.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WorldFixture.h"
#include "engine/Time.h"
#include "support/LogCapture.h"
#include "world/FloatingItem.h"
#include "world/RotateToCamera.h"
#include "world/Rotator.h"
#include "world/TextureMover.h"

namespace {

using core::Vec3;

class AmbientMotion : public world_test::WorldFixture {};

TEST_F(AmbientMotion, AFloatingItemSwingsOneAmplitudeEachWayEveryPiSeconds) {
    arena::FloatingItem* item = nullptr;
    Load([&](engine::Scene& s) {
        engine::GameObject& o = s.CreateObject("Coin");
        o.transform().SetPosition({3, 2, 0});
        item = &o.AddComponent<arena::FloatingItem>();
    });
    // Both start values lie outside the 1 to 3 swing, so the first sample replaces them.
    float low = 10.0f, high = -10.0f;
    double seconds = 0.0;
    while (seconds < 3.2) {  // just past one period of pi seconds
        driver.Frame(0.02);
        seconds += 0.02;
        const Vec3 p = item->transform().position();
        low = std::min(low, p.y);
        high = std::max(high, p.y);
        EXPECT_FLOAT_EQ(p.x, 3.0f);
        const double t = engine::Time::fixedTime();
        // The height is the start height plus sin(2t), taken on the fixed-step clock; its period
        // is 2 * pi / 2 = pi seconds.
        EXPECT_NEAR(p.y, 2.0 + std::sin(2.0 * t), 1e-4) << "at " << t;
    }
    // Samples 0.02 s apart move the sine's argument by 0.04, so the nearest one is at most about
    // 0.02 from a peak and misses it by 1 - cos(0.02) = 0.0002, well inside the tolerance.
    EXPECT_NEAR(low, 1.0f, 1e-3f);
    EXPECT_NEAR(high, 3.0f, 1e-3f);
    // Sideways motion from elsewhere is kept: only the height is driven.
    item->transform().SetPosition({7, 0, 1});
    driver.Frame(0.02);
    EXPECT_FLOAT_EQ(item->transform().position().x, 7.0f);
    EXPECT_FLOAT_EQ(item->transform().position().z, 1.0f);
}

TEST_F(AmbientMotion, ARotatorTurnsAboutItsOwnAxisAndKeepsOneRoutineAcrossDisableAndEnable) {
    arena::Rotator* rotator = nullptr;
    Load([&](engine::Scene& s) {
        engine::GameObject& o = s.CreateObject("Sign");
        o.transform().SetEulerAngles({90, 0, 0});  // tilted: its own up is world +z
        rotator = &o.AddComponent<arena::Rotator>();
        rotator->rotationDirection = {0, 1, 0};
        rotator->rotationSpeed = 90.0f;
    });
    // A frame of zero length lets the routine start, so that it is part of the baseline, without
    // turning the sign.
    driver.Frame(0.0);
    const int baseline = driver.runtime.routines().RunningCount();
    rotator->SetEnabled(false);
    rotator->SetEnabled(true);
    rotator->SetEnabled(false);
    rotator->SetEnabled(true);
    // A higher count would mean that enabling had started a second routine beside the first, which
    // would turn the sign twice as fast.
    EXPECT_EQ(driver.runtime.routines().RunningCount(), baseline);
    // 50 frames of 0.02 s at 90 degrees per second make the quarter turn checked below.
    driver.Frames(50, 0.02);  // one second
    // A quarter turn about its own up (world +z): its forward, world -y before, is now +x.
    const Vec3 f = rotator->transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-3f);
    EXPECT_NEAR(f.y, 0.0f, 1e-3f);
    rotator->SetEnabled(false);
    const Vec3 stopped = rotator->transform().forward();
    driver.Frames(5, 0.02);
    EXPECT_EQ(rotator->transform().forward(), stopped);
}

TEST_F(AmbientMotion, ASignFacesLikeTheCameraInFrontOfItsAnchor) {
    engine::Transform* sign = nullptr;
    engine::Camera* cam = nullptr;
    Load([&](engine::Scene& s) {
        cam = &MainCamera(s);
        cam->transform().SetEulerAngles({30, 45, 0});
        engine::GameObject& map = s.CreateObject("Map");
        // No anchor is assigned in this test, so the sign falls back to its parent, the post.
        engine::GameObject& post = s.CreateObject("Post", &map);
        post.transform().SetPosition({1, 2, 3});
        engine::GameObject& o = s.CreateObject("Sign", &post);
        o.AddComponent<arena::RotateToCamera>().m_anchorDist = 0.0f;
        sign = &o.transform();
    });
    driver.Frame();
    const Vec3 p = sign->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);  // distance 0: exactly on the anchor (its parent)
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
    sign->gameObject().GetComponent<arena::RotateToCamera>()->m_anchorDist = 2.0f;
    driver.Frame();
    // The sign sits 2 units from the anchor, against the camera's view direction; halving the
    // offset gives a unit vector to compare with the reversed forward.
    const Vec3 toward = (sign->position() - Vec3{1, 2, 3}) * 0.5f;
    const Vec3 back = -cam->transform().forward();
    EXPECT_NEAR(Vec3::Distance(toward, back), 0.0f, 1e-4f);
    EXPECT_NEAR(core::Quat::Angle(sign->rotation(), cam->transform().rotation()), 0.0f, 0.05f);
    // Held in place while nothing moves; put back after somebody else moved it; turned with the
    // camera and with its anchor.
    const Vec3 placed = sign->localPosition();
    driver.Frame();
    // Exact equality on purpose: an idle frame must not let the position drift, and the frame
    // after the outside move must restore the very same value.
    EXPECT_EQ(sign->localPosition(), placed);
    sign->SetLocalPosition({5, 5, 5});
    driver.Frame();
    EXPECT_EQ(sign->localPosition(), placed);
    cam->transform().SetEulerAngles({10, 80, 0});
    // Turning the post carries its child along, so the sign must work out its world rotation anew
    // to match the camera again.
    sign->parent()->SetRotation(core::Quat::Euler(0, 30, 0));
    driver.Frame();
    EXPECT_NEAR(core::Quat::Angle(sign->rotation(), cam->transform().rotation()), 0.0f, 0.05f);
    EXPECT_NEAR(Vec3::Distance((sign->position() - Vec3{1, 2, 3}) * 0.5f, -cam->transform().forward()), 0.0f, 1e-4f);
    // The map above the anchor turned and scaled about the anchor's place.
    engine::Transform& map = *sign->parent()->parent();
    map.SetPositionAndRotation({1, 2, 3}, core::Quat::Euler(0, -50, 0));
    map.SetLocalScale({2, 2, 2});
    // The map now stands at the anchor's old place, so a zero local position keeps the post at (1,
    // 2, 3). Under the scale of 2 the sign needs a local offset of length 1 to stay 2 world units
    // away.
    sign->parent()->SetLocalPosition({0, 0, 0});
    driver.Frame();
    EXPECT_NEAR(core::Quat::Angle(sign->rotation(), cam->transform().rotation()), 0.0f, 0.05f);
    EXPECT_NEAR(Vec3::Distance((sign->position() - Vec3{1, 2, 3}) * 0.5f, -cam->transform().forward()), 0.0f, 1e-4f);
}

TEST_F(AmbientMotion, ASignWithoutAnyAnchorIsAConfigurationError) {
    // Installed before the scene runs, because the error is logged when the component starts.
    testing_support::LogCapture capture;
    arena::RotateToCamera* r = nullptr;
    Load([&](engine::Scene& s) {
        MainCamera(s);
        // A root object has no parent to fall back on, and no anchor is assigned.
        r = &s.CreateObject("Loose").AddComponent<arena::RotateToCamera>();
    });
    // The second frame shows that the error is reported once and not repeated.
    driver.Frames(2);
    EXPECT_FALSE(r->enabled());
    EXPECT_EQ(capture.Count(core::LogLevel::Error, "Loose (RotateToCamera) Start: needs an anchor"), 1);
}

TEST_F(AmbientMotion, ATextureMoverScrollsItsOwnCopyByHalfAWidthPerSecond) {
    arena::TextureMover* mover = nullptr;
    // Both blocks share this material, so scrolling it directly would move the pond's texture too;
    // its offset must stay 0.
    std::shared_ptr<engine::Material> water = Solid(core::Rgba::White());
    Load([&](engine::Scene& s) {
        engine::GameObject& a = Block(s, "River", {0, 0, 0}, {1, 1, 1}, water);
        mover = &a.AddComponent<arena::TextureMover>();
        mover->m_movementVector = {0.5f, 0.0f};
        Block(s, "Pond", {5, 0, 0}, {1, 1, 1}, water);
    });
    // Gets start-up done without adding any scroll to the two seconds measured next.
    driver.Frame(0.0);
    // 100 frames of 0.02 s at 0.5 per second add up to an offset of 1.0, where a wrapped offset
    // would read 0.
    driver.Frames(100, 0.02);                                          // two seconds
    EXPECT_NEAR(mover->material()->mainTextureOffset.x, 1.0f, 1e-4f);  // not wrapped
    EXPECT_FLOAT_EQ(water->mainTextureOffset.x, 0.0f);
}

}  // namespace
