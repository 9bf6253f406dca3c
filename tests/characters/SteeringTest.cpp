#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "characters/AI.h"
#include "characters/Mover.h"
#include "characters/TouchDragController.h"
#include "core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Screen.h"
#include "engine/scene/EngineComponents.h"
#include "support/CharacterFactory.h"
#include "support/GameFixture.h"
#include "support/PresentationDriver.h"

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

// A bot sits inside the map, which each round turns to one of four headings; the lean must
// still tip the model toward the world direction of travel, and a stop must keep the heading.
class LeanUnderHeading : public testing_support::GameFixture, public ::testing::WithParamInterface<float> {};

TEST_P(LeanUnderHeading, TipsTowardTravelAndKeepsTheHeadingOnAStop) {
    arena::Mover* mover = nullptr;
    engine::Transform* model = nullptr;
    Load([&](engine::Scene& s) {
        engine::GameObject& map = s.CreateObject("Environment");
        auto& bot = testing_support::MakeCharacter(s, "Bot", false, &map);
        mover = bot.gameObject().GetComponent<arena::Mover>();
        model = &bot.transform().GetChild(1);
        map.transform().SetRotation(core::Quat::Euler(0, GetParam(), 0));
    });
    for (float angle : {0.0f, 90.0f, 180.0f, -90.0f, 45.0f}) {
        mover->OnMoveContinues(angle, 1.0f);
        const core::Vec3 up = model->up();
        const core::Vec3 travel = mover->direction();
        const float tilt = std::asin(std::min(1.0f, core::Vec3::Dot(up, travel))) * 57.29578f;
        const core::Vec3 side = core::Vec3::Cross(core::Vec3::Up(), travel);
        EXPECT_GT(tilt, 14.0f) << "angle " << angle;
        if (angle == 45.0f) {
            EXPECT_GT(tilt, 20.0f);  // a diagonal pitches and rolls by the limit
        } else {
            EXPECT_NEAR(core::Vec3::Dot(up, side), 0.0f, 1e-4f) << "angle " << angle;  // no sideways lean
        }
        // The lean tilts, it does not turn: the model faces where the character faces.
        const core::Vec3 facing = model->forward(), own = model->parent()->forward();
        EXPECT_GT(core::Vec3::Dot({facing.x, 0, facing.z}, own), 0.9f) << "angle " << angle;
    }
    mover->OnMoveCompleted();
    const core::Quat rest = model->rotation(), own = model->parent()->rotation();
    EXPECT_NEAR(std::abs(core::Quat::Dot(rest, own)), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Headings, LeanUnderHeading, ::testing::Values(0.0f, 90.0f, 180.0f, 270.0f));

// A held command leans the model once and leaves it standing; it leans again after a stop set
// the model upright, and follows when the character itself turns.
class HeldLean : public testing_support::GameFixture {};

TEST_F(HeldLean, LeansAgainAfterAStopAndFollowsTheCharactersTurn) {
    engine::Transform* model = nullptr;
    engine::Transform* character = nullptr;
    arena::Mover* mover = nullptr;
    engine::GameObject* map = nullptr;
    Load([&](engine::Scene& s) {
        map = &s.CreateObject("Environment");
        auto& bot = testing_support::MakeCharacter(s, "Bot", false, map);
        mover = bot.gameObject().GetComponent<arena::Mover>();
        character = &bot.transform();
        model = &bot.transform().GetChild(1);
    });
    mover->OnMoveContinues(45.0f, 1.0f);
    const core::Quat leaned = model->localRotation();
    const core::Vec3 up = model->up();
    mover->OnMoveContinues(45.0f, 1.0f);
    EXPECT_EQ(model->localRotation(), leaned);
    mover->OnMoveCompleted();
    mover->OnMoveContinues(45.0f, 1.0f);
    EXPECT_EQ(model->localRotation(), leaned);
    character->SetRotation(core::Quat::Euler(0, 30, 0));
    mover->OnMoveContinues(45.0f, 1.0f);
    EXPECT_NEAR(core::Vec3::Distance(model->up(), up), 0.0f, 1e-5f);  // the same tilt in the world
    map->transform().SetRotation(core::Quat::Euler(0, 90, 0));
    mover->OnMoveContinues(45.0f, 1.0f);
    EXPECT_NEAR(core::Vec3::Distance(model->up(), up), 0.0f, 1e-5f);  // and under a turned map
}

struct DragCase {
    const char* name;
    core::Vec2 drag;
    float angle;
    float magnitude;
};

class Drag : public testing_support::GameFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(Drag, AngleAndMagnitudeOfADrag) {
    arena::TouchDragController* drag = nullptr;
    Load([&](engine::Scene& s) { drag = &s.CreateObject("Input").AddComponent<arena::TouchDragController>(); });
    engine::Screen::SetResolution(1080, 1920);
    driver.Frame();  // Start reads the screen height: 192 pixels for full strength
    EXPECT_NEAR(arena::TouchDragController::DragAngleDegrees0180(GetParam().drag), GetParam().angle, 1e-3f);
    EXPECT_NEAR(drag->DragMagnitudeNormalized(GetParam().drag), GetParam().magnitude, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, Drag,
                         ::testing::Values(DragCase{"Tap", {0, 0}, 0, 0}, DragCase{"HalfLeft", {-96, 0}, 180, 0.5f},
                                           DragCase{"FarDown", {0, -400}, -90, 1},
                                           DragCase{"Up", {0, 50}, 90, 50.0f / 192.0f},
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

namespace {

// The steering stick (keys, a controller) against the drag input: the player's mover gets
// the same commands from a stick vector as from a finger dragged by that share of the
// full-strength length, here 192 pixels on a 1080 x 1920 screen.
class StickSteering : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterEngineComponents();
        d.runtime.LoadScene("stick", [&](engine::Scene& s) {
            player = &testing_support::MakeCharacter(s, "Player", true);
            drag = &s.CreateObject("Input").AddComponent<arena::TouchDragController>();
            drag->_Player = player;
        });
        d.Frame();
        mover = player->GetComponent<arena::Mover>();
    }

    testing_support::PresentationDriver d;
    arena::CharacterController* player = nullptr;
    arena::TouchDragController* drag = nullptr;
    arena::Mover* mover = nullptr;
};

struct StickCase {
    const char* name;
    core::Vec2 stick;  // what the keys or the controller's stick give
    core::Vec2 drag;   // the finger's drag that must steer the same, in pixels
};

class StickLikeDrag : public StickSteering, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickLikeDrag, SendsTheCommandOfTheEquivalentDrag) {
    const StickCase& c = GetParam();
    d.input.TouchDown(0, {500, 500});
    d.input.TouchMove(0, core::Vec2{500, 500} + c.drag, 1);
    d.Frames(2);
    const float dragAngle = mover->angle();
    const float dragMagnitude = mover->magnitude();
    d.input.TouchUp(0, core::Vec2{500, 500} + c.drag);
    d.Frames(2);

    d.input.Stick(c.stick);
    d.Frame();
    EXPECT_TRUE(mover->moving());
    EXPECT_NEAR(mover->angle(), dragAngle, 1e-3f);
    EXPECT_NEAR(mover->magnitude(), dragMagnitude, 1e-5f);
}

constexpr float kDiagonal = 0.70710678f;
INSTANTIATE_TEST_SUITE_P(
    Table, StickLikeDrag,
    ::testing::Values(StickCase{"RightKey", {1, 0}, {192, 0}}, StickCase{"LeftKey", {-1, 0}, {-192, 0}},
                      StickCase{"UpKey", {0, 1}, {0, 192}}, StickCase{"DownKey", {0, -1}, {0, -192}},
                      StickCase{"UpLeftKeys", {-kDiagonal, kDiagonal}, {-136, 136}},
                      StickCase{"DownRightKeys", {kDiagonal, -kDiagonal}, {136, -136}},
                      StickCase{"HalfTiltLeft", {-0.5f, 0}, {-96, 0}}, StickCase{"SmallTiltUp", {0, 0.25f}, {0, 48}},
                      StickCase{"TiltBeyondFull", {0, -3}, {0, -400}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(StickSteering, HoldingStartsOnceLettingGoEndsAndAFingerTakesOver) {
    d.input.Stick({1, 0});
    d.Frames(3);
    EXPECT_TRUE(mover->moving());
    EXPECT_FLOAT_EQ(mover->magnitude(), 1.0f);
    d.input.Stick({0, 0});
    d.Frame();  // the release: a last command at rest, then the end
    EXPECT_FALSE(mover->moving());
    EXPECT_FLOAT_EQ(mover->magnitude(), 0.0f);
    d.Frames(2);
    EXPECT_FALSE(mover->moving());

    // Held again, then a finger lands: the stick's move ends and the finger steers from its
    // own centre; once the finger lifts, the still-held stick starts a move of its own.
    d.input.Stick({0, 1});
    d.Frame();
    EXPECT_NEAR(mover->angle(), 90.0f, 1e-3f);
    d.input.TouchDown(0, {300, 300});
    d.input.TouchMove(0, {300 - 96, 300}, 1);
    d.Frames(2);
    EXPECT_NEAR(mover->angle(), 180.0f, 1e-3f);
    EXPECT_NEAR(mover->magnitude(), 0.5f, 1e-5f);
    d.input.TouchUp(0, {300 - 96, 300});
    d.Frames(2);
    EXPECT_TRUE(mover->moving());
    EXPECT_NEAR(mover->angle(), 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(mover->magnitude(), 1.0f);
}

// One finger: it lands (the move starts from there), drags (angle and strength from the
// landing point), and lifts (the move ends). A second finger holds every command until only
// one is left; a touch that began on the UI steers nothing until the next one lands.
TEST_F(StickSteering, OneFingerSteersFromWhereItLandedAndASecondFingerHoldsTheCommands) {
    d.input.TouchDown(0, {400, 400});
    d.Frame();
    EXPECT_TRUE(mover->moving());
    EXPECT_FLOAT_EQ(mover->magnitude(), 0.0f);
    d.input.TouchMove(0, {400, 400 + 96});
    d.Frame();
    EXPECT_NEAR(mover->angle(), 90.0f, 1e-3f);
    EXPECT_NEAR(mover->magnitude(), 0.5f, 1e-5f);

    d.input.TouchDown(1, {800, 800});
    d.input.TouchMove(0, {400 - 192, 400});
    d.Frame();  // two fingers: the last command stands
    EXPECT_NEAR(mover->angle(), 90.0f, 1e-3f);
    EXPECT_TRUE(mover->moving());
    d.input.TouchUp(1, {800, 800});
    d.Frames(2);  // one finger again: it steers from its own landing point
    EXPECT_NEAR(mover->angle(), 180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(mover->magnitude(), 1.0f);

    d.input.TouchUp(0, {400 - 192, 400});
    d.Frames(2);
    EXPECT_FALSE(mover->moving());

    d.input.TouchDown(0, {400, 400});
    d.Frame();
    drag->_touchOverUI = true;  // as the UI marks a touch that landed on a button
    d.input.TouchMove(0, {400 + 192, 400});
    d.Frame();
    EXPECT_FLOAT_EQ(mover->magnitude(), 0.0f);
}

}  // namespace

namespace {

// The mover on a real physics body with gravity off: how fast it goes, the cap it keeps, and
// the stop that holds it still.
class MoverOnABody : public testing_support::GameFixture {
protected:
    void SetUp() override {
        Load([this](engine::Scene& s) {
            character = &testing_support::MakeCharacter(s, "Player", true);
            body = character->GetComponent<engine::Rigidbody>();
            body->SetUseGravity(false);
            mover = character->GetComponent<arena::Mover>();
        });
        driver.Frame();
    }
    core::Vec3 Flat(core::Vec3 v) const { return {v.x, 0.0f, v.z}; }

    engine::PhysicsWorld physics{driver.runtime};
    arena::CharacterController* character = nullptr;
    engine::Rigidbody* body = nullptr;
    arena::Mover* mover = nullptr;
};

TEST_F(MoverOnABody, FullDragReachesTheSpeedCapAlongTheHeadingAndNeverPassesIt) {
    mover->OnMoveStarted();
    mover->OnMoveContinues(90.0f, 1.0f);  // +z
    float fastest = 0.0f;
    for (int i = 0; i < 180; ++i) {
        driver.Frame();
        fastest = std::max(fastest, body->velocity().Length());
    }
    const core::Vec3 v = body->velocity();
    EXPECT_NEAR(v.z, mover->_speed, 0.5f);
    EXPECT_NEAR(v.x, 0.0f, 0.05f);
    EXPECT_LE(fastest, mover->_speed + 1e-3f);

    // A push beyond the cap is cut back to it at the next step, keeping its direction.
    // The cut comes before the step, whose steering force (all along +z here) then adds to it.
    body->SetVelocity({30.0f, 0.0f, 0.0f});
    driver.Frame(0.02);
    ASSERT_EQ(driver.runtime.lastFixedSteps(), 1);
    EXPECT_NEAR(body->velocity().x, mover->_speed, 1e-3f);
}

TEST_F(MoverOnABody, AnExtraStopHoldsTheBodyStillUntilItContinues) {
    mover->OnMoveStarted();
    mover->OnMoveContinues(0.0f, 1.0f);
    driver.Frames(30);
    ASSERT_GT(body->velocity().x, 1.0f);
    mover->ExtraStop();
    EXPECT_FALSE(mover->moving());
    EXPECT_TRUE(body->isKinematic());
    const core::Vec3 at = character->transform().position();
    mover->OnMoveContinues(0.0f, 1.0f);  // steering is ignored while stopped
    driver.Frames(30);
    EXPECT_NEAR((Flat(character->transform().position()) - Flat(at)).Length(), 0.0f, 1e-4f);

    mover->Continue();
    EXPECT_FALSE(body->isKinematic());
    driver.Frames(30);
    EXPECT_GT(character->transform().position().x, at.x + 1.0f);
}

}  // namespace
