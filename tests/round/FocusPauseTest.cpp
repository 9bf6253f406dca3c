// The round pauses while the window is in the background and goes on where it was.
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/scene/EngineComponents.h"
#include "round/FocusPause.h"
#include "support/PresentationDriver.h"

namespace {

class FocusPauseTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterEngineComponents();
        d.runtime.LoadScene(
            "focus", [&](engine::Scene& s) { pause = &s.CreateObject("Managers").AddComponent<arena::FocusPause>(); });
        d.Frame();
    }
    void TearDown() override { engine::Time::SetTimeScale(1.0f); }

    testing_support::PresentationDriver d;
    arena::FocusPause* pause = nullptr;
};

TEST_F(FocusPauseTest, LosingTheFocusFreezesGameTimeAndRegainingItResumes) {
    engine::Time::SetTimeScale(1.0f);
    d.input.Focus(false);
    d.Frame();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    const double frozenAt = engine::Time::timeAsDouble();
    d.Frames(30);
    EXPECT_DOUBLE_EQ(engine::Time::timeAsDouble(), frozenAt);
    d.input.Focus(true);
    d.Frames(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_GT(engine::Time::timeAsDouble(), frozenAt);
}

TEST_F(FocusPauseTest, BehindTheIntroTimeStaysFrozenAndAScaleSetMeanwhileIsKept) {
    engine::Time::SetTimeScale(0.0f);  // the intro
    d.input.Focus(false);
    d.Frame();
    d.input.Focus(true);
    d.Frame();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);

    engine::Time::SetTimeScale(1.0f);
    d.input.Focus(false);
    d.Frame();
    engine::Time::SetTimeScale(0.5f);  // something else took over the pause switch
    d.input.Focus(true);
    d.Frame();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);

    // Away and back between two frames: no pause is left behind.
    engine::Time::SetTimeScale(1.0f);
    d.input.Focus(false);
    d.input.Focus(true);
    d.Frame();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(pause->paused());
}

}  // namespace
