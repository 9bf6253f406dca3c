/*
 * Runs a 30-second countdown on a manual clock and checks the number shown, the text colour, the
 * tick sounds, the critical display and the completion event. Make builds the timer with its text
 * and, if wanted, a critical display; the tests then advance game time in small frames or restart
 * the countdown through SetTimes. The parameterized suite at the end builds a barer timer and
 * repeats the countdown at several frame rates. The sound recorder and the completion event are
 * shared between tests, so cues are cleared and handlers unsubscribed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/ConfigError.h"
#include "core/RecordingSound.h"
#include "core/Services.h"
#include "engine/Time.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Text.h"
#include "round/Timer.h"
#include "support/GameFixture.h"

namespace {

class TimerTest : public testing_support::GameFixture {
protected:
    void Make(bool withCritical = true) {
        // Cues recorded by an earlier test would otherwise add to the tick counts.
        core::Services::DefaultSound().Clear();
        Load([&](engine::Scene& s) {
            if (withCritical) {
                critical = &s.CreateObject("Critical");
                criticalText = &critical->AddComponent<engine::Text>();
            }
            engine::GameObject& o = s.CreateObject("Timer");
            text = &o.AddComponent<engine::Text>();
            // The half-transparent alpha, like the zero alpha of the zone colours below, lets a
            // test see that the timer forces its text opaque.
            text->SetColor({0.1f, 0.2f, 0.3f, 0.5f});
            o.AddComponent<engine::Animator>();
            timer = &o.AddComponent<arena::Timer>();
            // Stays null when Make is called with false, which is the case the silent countdown
            // test needs.
            timer->_CriticalTimer = critical;
            timer->_attentionColor = {1, 1, 0, 0};
            timer->_criticalColor = {1, 0, 0, 0};
        });
        completions = 0;
        // Only the latest subscription is remembered, so call Make once per test, or the earlier
        // handler stays subscribed after the fixture is gone.
        subscription = arena::Timer::OnCountDownCompleted.Subscribe([this] { ++completions; });
    }
    void TearDown() override { arena::Timer::OnCountDownCompleted.Unsubscribe(subscription); }
    // Runs frames of 0.1 s until game time reaches `t`.
    void RunTo(double t) {
        while (engine::Time::timeAsDouble() + 1e-9 < t) driver.Frame(0.1);
    }

    engine::GameObject* critical = nullptr;
    engine::Text* criticalText = nullptr;
    engine::Text* text = nullptr;
    arena::Timer* timer = nullptr;
    int completions = 0;
    core::EventSubscription subscription = 0;
};

TEST_F(TimerTest, ZonesColourOnThePassesAndTheEndRaisesTheEvent) {
    Make();
    EXPECT_EQ(text->text(), "30");
    EXPECT_FALSE(criticalText->enabled());
    EXPECT_EQ(text->color(), (core::Rgba{0.1f, 0.2f, 0.3f, 1.0f}));  // the scene's colour, opaque
    driver.Frame(0.1);
    // The target lies just past the whole second, so rounding in the summed 0.1 s steps cannot
    // stop the run before the pass at 20 s.
    RunTo(20.05);
    EXPECT_EQ(text->color(), (core::Rgba{1, 1, 0, 1}));  // attention from the pass at 10 left
    EXPECT_FALSE(criticalText->enabled());
    RunTo(25.05);
    EXPECT_EQ(text->color(), (core::Rgba{1, 0, 0, 1}));
    EXPECT_TRUE(criticalText->enabled());
    EXPECT_EQ(completions, 0);
    // The critical zone ticks once for each second it shows: 5 (on entering it) down to 1.
    const auto& cues = core::Services::DefaultSound().cues;
    EXPECT_EQ(std::count(cues.begin(), cues.end(), core::SoundCue::CountdownTick), 1);
    RunTo(30.2);
    // The reference still points at the recorder's live list, so this count includes the ticks for
    // 4, 3, 2 and 1 added since the first one.
    EXPECT_EQ(std::count(cues.begin(), cues.end(), core::SoundCue::CountdownTick), 5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(text->text(), "0");
    EXPECT_FALSE(critical->activeSelf());
    EXPECT_FALSE(timer->running());
}

TEST_F(TimerTest, FrozenTimeKeepsTheStartingValue) {
    Make();
    // With a time scale of zero, 20 seconds of real frames add no game time.
    engine::Time::SetTimeScale(0.0f);
    driver.Frames(200, 0.1);
    EXPECT_EQ(text->text(), "30");
    EXPECT_FLOAT_EQ(timer->timeLeft(), 30.0f);
}

TEST_F(TimerTest, WithoutACriticalDisplayItCountsToZeroSilently) {
    Make(false);
    driver.Frame(0.1);
    RunTo(30.5);
    EXPECT_EQ(text->text(), "0");
    // The completion event depends on a critical display being assigned: without one the text
    // reaches 0 but nothing is raised.
    EXPECT_EQ(completions, 0);
}

TEST_F(TimerTest, TimesMustStayBelowAMinute) {
    Make();
    EXPECT_THROW(timer->SetTimes(60.0f, 10.0f, 5.0f), core::ConfigError);
    // Ordered comparisons with NaN are false, so a bare "time >= 60" check would let it through.
    // The rejected calls must also leave the old time in place.
    EXPECT_THROW(timer->SetTimes(std::nanf(""), 10.0f, 5.0f), core::ConfigError);
    EXPECT_FLOAT_EQ(timer->_time, 30.0f);
    timer->SetTimes(59.9f, 10.0f, 5.0f);
    EXPECT_EQ(text->text(), "60");  // restarted at 59.9, shown rounded
}

TEST_F(TimerTest, HalvesRoundToEven) {
    Make();
    // 2.5 and 3.5 are exact in binary, so these are true ties; rounding halves up would show 3 for
    // the first.
    timer->SetTimes(2.5f, 1.0f, 0.5f);
    EXPECT_EQ(text->text(), "2");
    timer->SetTimes(3.5f, 1.0f, 0.5f);
    EXPECT_EQ(text->text(), "4");
}

class TimerEnd : public testing_support::GameFixture, public testing::WithParamInterface<double> {};

// Each frame's step is a float, so 30 s of them do not sum to exactly 30 at any steady frame
// rate; the countdown must still end on the pass at 30 s, not on the one a second later.
TEST_P(TimerEnd, ThirtySecondsEndOnThePassAtThirty) {
    // A negative value means the event has not fired yet, and it also keeps the loop below
    // running.
    double endedAt = -1.0;
    const core::EventSubscription s =
        arena::Timer::OnCountDownCompleted.Subscribe([&] { endedAt = engine::Time::timeAsDouble(); });
    Load([](engine::Scene& scene) {
        engine::GameObject& critical = scene.CreateObject("Critical");
        scene.CreateObject("Timer").AddComponent<arena::Timer>()._CriticalTimer = &critical;
    });
    const double step = 1.0 / GetParam();
    // The 35-second cap makes a countdown that never ends fail the check below instead of looping
    // forever.
    for (int i = 0; i < static_cast<int>(35.0 / step) && endedAt < 0.0; ++i) driver.Frame(step);
    // The handler refers to a local variable, so it must be removed before this function returns.
    arena::Timer::OnCountDownCompleted.Unsubscribe(s);
    // One frame of tolerance, about 0.033 s at 30 fps, still rejects an end on the next one-second
    // pass.
    EXPECT_NEAR(endedAt, 30.0, step);
}

INSTANTIATE_TEST_SUITE_P(Fps, TimerEnd, testing::Values(60.0, 50.0, 30.0, 144.0),
                         [](const testing::TestParamInfo<double>& testInfo) {
                             // Test names may not contain a dot, so 60.0 is cut to an integer and
                             // becomes "60".
                             return std::to_string(static_cast<int>(testInfo.param));
                         });

}  // namespace
