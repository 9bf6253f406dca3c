#include <gtest/gtest.h>

#include "characters/AI.h"
#include "characters/Mover.h"
#include "characters/TouchDragController.h"
#include "core/Random.h"
#include "engine/render/Screen.h"
#include "support/GameFixture.h"

namespace {

struct LeanCase {
    float angle;
    float pitch;
    float roll;
};

class Lean : public ::testing::TestWithParam<LeanCase> {};

TEST_P(Lean, LeansTowardTheDirectionOfTravel) {
    float p = 0, r = 0;
    arena::Mover::LeanFor(GetParam().angle, 15.0f, p, r);
    EXPECT_NEAR(p, GetParam().pitch, 1e-4f);
    EXPECT_NEAR(r, GetParam().roll, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Table, Lean,
                         ::testing::Values(LeanCase{0, 0, -15}, LeanCase{45, 15, -15}, LeanCase{90, 15, 0},
                                           LeanCase{135, 15, 15}, LeanCase{180, 0, 15}, LeanCase{-180, 0, 15},
                                           LeanCase{-90, -15, 0}, LeanCase{-45, -15, -15}, LeanCase{22.5f, 7.5f, -15},
                                           LeanCase{-135, -15, 15}));

struct DragCase {
    const char* name;
    core::Vec2 drag;
    float angle;
    float magnitude;
};

class Drag : public testing_support::GameFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(Drag, AngleAndMagnitudeOfADrag) {
    arena::TouchDragController* drag = nullptr;
    Load([&](engine::Scene& s) {
        drag = &s.CreateObject("Input").AddComponent<arena::TouchDragController>();
    });
    engine::Screen::SetResolution(1080, 1920);
    driver.Frame();  // Start reads the screen height: 192 pixels for full strength
    EXPECT_NEAR(arena::TouchDragController::DragAngleDegrees0180(GetParam().drag), GetParam().angle, 1e-3f);
    EXPECT_NEAR(drag->DragMagnitudeNormalized(GetParam().drag), GetParam().magnitude, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, Drag,
                         ::testing::Values(DragCase{"Tap", {0, 0}, 0, 0}, DragCase{"HalfLeft", {-96, 0}, 180, 0.5f},
                                           DragCase{"FarDown", {0, -400}, -90, 1}, DragCase{"Up", {0, 50}, 90, 50.0f / 192.0f},
                                           DragCase{"Right", {192, 0}, 0, 1}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct TurnCase {
    const char* name;
    float from;
    float lo;
    float hi;
};

class ReverseCourse : public testing_support::GameFixture, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(ReverseCourse, TurnsBackWithSpreadAndClamp) {
    arena::AI* ai = nullptr;
    Load([&](engine::Scene& s) { ai = &s.CreateObject("Bot").AddComponent<arena::AI>(); });
    core::Random::Shared().Seed(5);
    float seenLo = 1000, seenHi = -1000;
    for (int i = 0; i < 400; ++i) {
        ai->_angle = GetParam().from;
        ai->ReverseCourse();
        seenLo = std::min(seenLo, ai->_angle);
        seenHi = std::max(seenHi, ai->_angle);
    }
    EXPECT_GE(seenLo, GetParam().lo);
    EXPECT_LE(seenHi, GetParam().hi);
    EXPECT_LT(seenLo, GetParam().lo + 5);  // the spread reaches both ends
    EXPECT_GT(seenHi, GetParam().hi - 5);
}

INSTANTIATE_TEST_SUITE_P(Table, ReverseCourse,
                         ::testing::Values(TurnCase{"From30", 30, -180, -99}, TurnCase{"From0", 0, 129, 180},
                                           TurnCase{"FromMinus180", -180, -51, 49}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
