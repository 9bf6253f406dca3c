/*
 * Feeds scripted touches and mouse presses to the swipe detector and the touch ray controller,
 * then reads the outcome. The detector is judged mainly by its log lines, the controller by its
 * hit count and its last-hit flag. Input is scripted first and takes effect only as the driver
 * runs frames, so each check comes after a few frames. A frame also runs before the first input,
 * once the scene is loaded.
 */
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "support/LogCapture.h"
#include "world/SwipeDirectionDetector.h"
#include "world/TouchOverColliderController.h"

namespace {

using core::Vec2;

struct SwipeCase {
    const char* name;
    Vec2 from, to;
    const char* line;  // null: no swipe
};

class Swipes : public world_test::WorldFixture, public ::testing::WithParamInterface<SwipeCase> {
protected:
    // Counts swipe lines of any direction, so a second, wrong line is noticed next to the expected
    // one.
    int SwipeLines(const testing_support::LogCapture& c) { return c.Count(core::LogLevel::Info, "Swipe "); }
};

TEST_P(Swipes, APressIsClassifiedByItsDominantAxisBeyondTheThreshold) {
    const SwipeCase& k = GetParam();
    Load([&](engine::Scene& s) { s.CreateObject("Input").AddComponent<arena::SwipeDirectionDetector>(); });
    driver.Frame();
    // The same detector takes the touch first and the mouse second, so the first press must leave
    // nothing behind that alters the second. Each pass has its own capture.
    for (bool mouse : {false, true}) {
        testing_support::LogCapture capture;
        if (mouse) {
            driver.input.MouseDown(0, k.from);
            driver.input.MouseUp(0, k.to, 2);
        } else {
            driver.input.TouchDown(1, k.from);
            driver.input.TouchMove(1, k.to, 1);
            driver.input.TouchUp(1, k.to, 2);
        }
        driver.Frames(4);
        if (k.line == nullptr) {
            EXPECT_EQ(SwipeLines(capture), 0) << (mouse ? "mouse" : "touch");
        } else {
            EXPECT_EQ(SwipeLines(capture), 1) << (mouse ? "mouse" : "touch");
            EXPECT_EQ(capture.Count(core::LogLevel::Info, k.line), 1) << (mouse ? "mouse" : "touch");
        }
    }
}

// The threshold is exclusive: 11 units up is a swipe and 10 is not. Where both axes pass it, the
// longer one wins, as with 40 against 12; at 20 against 20 neither is longer and nothing is
// reported.
INSTANTIATE_TEST_SUITE_P(Table, Swipes,
                         ::testing::Values(SwipeCase{"UpJustPastThreshold", {100, 100}, {100, 111}, "Swipe up"},
                                           SwipeCase{"AtThresholdIsNone", {100, 100}, {100, 110}, nullptr},
                                           SwipeCase{"Down", {100, 300}, {110, 200}, "Swipe down"},
                                           SwipeCase{"Right", {0, 0}, {40, -12}, "Swipe right"},
                                           SwipeCase{"Left", {0, 0}, {-30, 12}, "Swipe left"},
                                           SwipeCase{"DiagonalIsNone", {0, 0}, {20, 20}, nullptr}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class TwoFingers : public world_test::WorldFixture {};

TEST_F(TwoFingers, TheLastFingerDownSetsTheStartAndTheFirstReleaseIsJudgedAgainstIt) {
    arena::SwipeDirectionDetector* d = nullptr;
    Load([&](engine::Scene& s) { d = &s.CreateObject("Input").AddComponent<arena::SwipeDirectionDetector>(); });
    driver.Frame();
    testing_support::LogCapture capture;
    driver.input.TouchDown(1, {100, 100});
    driver.input.TouchDown(2, {500, 500}, 1);
    // The offset is (-400, -370). Measured from the finger's own start at (100, 100) it would be
    // 30 up instead.
    driver.input.TouchUp(1, {100, 130}, 2);  // against (500, 500): far left and down, left dominates
    driver.Frames(4);
    EXPECT_EQ(capture.Count(core::LogLevel::Info, "Swipe left"), 1);
    EXPECT_EQ(d->fingerUp, (Vec2{100, 130}));  // a recognised swipe moves the start to its end
}

TEST_F(TwoFingers, TheTouchRayControllerTestsOnlyASingleFreshTouch) {
    arena::TouchOverColliderController* c = nullptr;
    Load([&](engine::Scene& s) {
        MainCamera(s);
        Block(s, "Box", {0, 0, 0}, {2, 2, 2}, Solid(core::Rgba::White()));
        c = &s.CreateObject("Touch").AddComponent<arena::TouchOverColliderController>();
    });
    driver.Frame();
    EXPECT_EQ(arena::TouchOverColliderController::Instance(), c);
    // The middle of the 1080 x 1920 screen, so the ray passes through the origin.
    driver.input.TouchDown(1, {540, 960});  // on the box
    driver.Frames(2);
    EXPECT_TRUE(c->lastTouchHitCollider());
    driver.input.TouchDown(2, {540, 960});  // a second finger: not a single touch
    driver.Frames(2);
    // Still 1 from the first touch, although the second finger is on the box too.
    EXPECT_EQ(c->touchesOverColliders(), 1);
    // Both fingers are lifted, so that the next touch is a single one again and only the UI flag
    // can stop it.
    driver.input.TouchUp(1, {540, 960});
    driver.input.TouchUp(2, {540, 960});
    driver.Frames(2);
    c->_touchOverUI = true;
    driver.input.TouchDown(3, {540, 960});
    driver.Frames(2);
    EXPECT_EQ(c->touchesOverColliders(), 1);
    driver.input.TouchUp(3, {540, 960});
    driver.Frames(2);
    c->_touchOverUI = false;
    driver.input.TouchDown(4, {10, 10});  // beside the box
    driver.Frames(2);
    // The count cannot tell a miss from a touch that was not tested, so the flag is checked here.
    EXPECT_FALSE(c->lastTouchHitCollider());
}

}  // namespace
