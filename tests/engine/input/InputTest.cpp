/*
 * Checks how touch and mouse events queued on the driver appear through the static Input queries,
 * frame by frame. Events are queued first, some with a count of frames to wait, and a call to
 * driver.Frame() then makes the next frame's state readable. The fixture holds one driver per test
 * and loads a scene without a builder. Expectations therefore depend on the exact number of frames
 * run before them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "support/PresentationDriver.h"

namespace {

using engine::Input;
using engine::TouchPhase;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { driver.runtime.LoadScene("input", nullptr); }

    // Collects the phases in the order Input lists the touches, so one comparison checks count,
    // order and phase together.
    std::vector<TouchPhase> Phases() const {
        std::vector<TouchPhase> out;
        for (const engine::Touch& t : Input::touches()) out.push_back(t.phase);
        return out;
    }

    testing_support::PresentationDriver driver;
};

TEST_F(InputTest, ATouchGoesFromBeganToEndedOverFourFramesAndIsListedWhenItEnds) {
    driver.input.TouchDown(7, {100, 200}, 0);
    driver.input.TouchMove(7, {130, 260}, 1);
    // The last argument counts frames from now: down shows in the first frame, the move in the
    // second, nothing in the third and the up in the fourth. The empty third frame is what yields
    // Stationary.
    driver.input.TouchUp(7, {140, 270}, 3);

    driver.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).position, (core::Vec2{100, 200}));

    driver.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the previous frame's position: (130, 260) - (100, 200) = (30,
    // 60).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (core::Vec2{30, 60}));

    driver.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (core::Vec2{}));

    driver.Frame();
    ASSERT_EQ(Input::touchCount(), 1);  // still listed, and counted, in the frame it ends
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, (core::Vec2{140, 270}));

    driver.Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, ATapBetweenTwoFramesShowsItsBeginAndThenItsEnd) {
    driver.input.TouchDown(1, {10, 10});
    // Down and up are both queued before a frame runs. The end must be held back one frame, or a
    // game polling once per frame would miss the tap.
    driver.input.TouchUp(1, {12, 10});
    driver.input.MouseDown(0, {5, 5});
    driver.input.MouseUp(0, {5, 6});

    driver.Frame();
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Began}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    driver.Frame();
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Ended}));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), (core::Vec2{5, 6}));

    driver.Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, TouchesKeepTheOrderTheyBeganIn) {
    driver.input.TouchDown(5, {1, 1}, 0);
    driver.input.TouchDown(2, {2, 2}, 1);
    driver.input.TouchCancel(5, 2);
    driver.input.TouchDown(9, {3, 3}, 2);
    // After two frames finger 5 is still listed, since its cancel is due in the third. That frame
    // also brings finger 9, which goes last although 5 is leaving.
    driver.Frames(2);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    driver.Frame();
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Canceled, TouchPhase::Stationary, TouchPhase::Began}));
    driver.Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 9);
}

}  // namespace
