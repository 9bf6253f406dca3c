/*
 * Checks how real frame time becomes game time and fixed steps. A table feeds constant frame
 * lengths and time scales to a runtime with an empty scene and compares the steps run in each
 * frame; the other tests read the clocks directly or from inside an Update. Throughout, a scene's
 * first frame contributes no delta, so expectations begin with the frame after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Time.h"
#include "support/FrameDriver.h"

namespace {

struct StepCase {
    const char* name;
    double realDelta;
    float scale;
    std::vector<int> steps;  // fixed steps in frames 2, 3, ... (frame 1 has no delta)
};

class FixedSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, AccumulatorRunsWholeStepsOfScaledTime) {
    const StepCase& c = GetParam();
    testing_support::FrameDriver driver;
    driver.runtime.LoadScene("empty", nullptr);
    engine::Time::SetTimeScale(c.scale);
    driver.Frame(c.realDelta);
    // Real time has passed, but the first frame of a scene has no delta and so runs no steps.
    EXPECT_EQ(driver.runtime.lastFixedSteps(), 0);
    std::vector<int> got;
    // The length of the expected list sets how many frames are driven.
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        driver.Frame(c.realDelta);
        got.push_back(driver.runtime.lastFixedSteps());
    }
    EXPECT_EQ(got, c.steps);
}

// The numbers follow from a 0.02 s step with the remainder carried over. At 0.05 s, two steps
// leave 0.01, and the next 0.06 makes three. A 1 s frame counts as 1/3 s: 16 steps leave 0.0133,
// then 0.3467 gives 17. At 60 frames/s, six frames make 0.1 s, which is five steps.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedSteps,
    ::testing::Values(StepCase{"Frames50ms", 0.05, 1.0f, {2, 3, 2, 3}},
                      StepCase{"OneSecondFrameIsCapped", 1.0, 1.0f, {16, 17, 17}},
                      StepCase{"SixtyFramesPerSecond", 1.0 / 60.0, 1.0f, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
                      StepCase{"HalfScaleHalvesTheSteps", 0.02, 0.5f, {0, 1, 0, 1, 0, 1}},
                      StepCase{"ScaleZeroNeverSteps", 0.05, 0.0f, std::vector<int>(100, 0)}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Time, CapLosesTheExcessAndRealTimeRunsWhileFrozen) {
    testing_support::FrameDriver driver;
    driver.runtime.LoadScene("empty", nullptr);
    driver.Frame();
    driver.Frame(1.0);
    EXPECT_NEAR(engine::Time::timeAsDouble(), 1.0 / 3.0, 1e-9);
    engine::Time::SetTimeScale(0.0f);
    driver.Frames(100, 0.05);
    EXPECT_NEAR(engine::Time::timeAsDouble(), 1.0 / 3.0, 1e-9);
    // Real time counts everything game time leaves out: the first frame (1/60 s), the full second
    // before the cap, and 100 frozen frames of 0.05 s.
    EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 1.0 / 60.0 + 1.0 + 5.0, 1e-4);
}

class ScaleSetter : public engine::Component {
public:
    // Records the delta before changing the scale, so the second entry still shows the frame in
    // which the change was made.
    void Update() {
        deltas.push_back(engine::Time::deltaTime());
        if (deltas.size() == 2) engine::Time::SetTimeScale(0.0f);
    }
    std::vector<float> deltas;
};

TEST(Time, NewScaleAppliesFromTheNextFrameAndNegativeIsIgnored) {
    testing_support::FrameDriver driver;
    ScaleSetter* setter = nullptr;
    driver.runtime.LoadScene("s", [&](engine::Scene& s) { setter = &s.CreateObject("o").AddComponent<ScaleSetter>(); });
    driver.Frames(4, 0.05);
    ASSERT_EQ(setter->deltas.size(), 4u);
    EXPECT_FLOAT_EQ(setter->deltas[0], 0.0f);   // first frame
    EXPECT_FLOAT_EQ(setter->deltas[1], 0.05f);  // scale set to 0 during this update
    EXPECT_FLOAT_EQ(setter->deltas[2], 0.0f);
    engine::Time::SetTimeScale(-1.0f);
    // The negative value is dropped, not clamped or stored: the scale keeps the 0 set by the
    // component.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
}

}  // namespace

namespace {

TEST(Time, TheFirstFrameOfANewSceneHasNoDelta) {
    testing_support::FrameDriver driver;
    driver.runtime.LoadScene("first", nullptr);
    driver.Frames(3, 0.05);
    const double before = engine::Time::timeAsDouble();
    driver.runtime.RequestScene("second", nullptr);
    driver.Frame(0.05);
    // The frame after the request belongs to the new scene, so its 0.05 s is not added; the frame
    // after that counts again.
    EXPECT_DOUBLE_EQ(engine::Time::timeAsDouble(), before);
    EXPECT_EQ(driver.runtime.lastFixedSteps(), 0);
    driver.Frame(0.05);
    EXPECT_NEAR(engine::Time::timeAsDouble(), before + 0.05, 1e-9);
}

}  // namespace
