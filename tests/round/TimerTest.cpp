#include <gtest/gtest.h>

#include "engine/Time.h"
#include "round/Timer.h"
#include "support/GameFixture.h"

namespace {

class TimerEnd : public testing_support::GameFixture, public testing::WithParamInterface<double> {};

// Each frame's step is a float, so 30 s of them do not sum to exactly 30 at any steady frame
// rate; the countdown must still end on the pass at 30 s, not on the one a second later.
TEST_P(TimerEnd, ThirtySecondsEndOnThePassAtThirty) {
    arena::Timer::OnCountDownCompleted.Clear();
    double endedAt = -1.0;
    arena::Timer::OnCountDownCompleted.Subscribe([&] { endedAt = engine::Time::timeAsDouble(); });
    Load([](engine::Scene& s) {
        engine::GameObject& critical = s.CreateObject("Critical");
        s.CreateObject("Timer").AddComponent<arena::Timer>()._CriticalTimer = &critical;
    });
    const double step = 1.0 / GetParam();
    for (int i = 0; i < static_cast<int>(35.0 / step) && endedAt < 0.0; ++i) driver.Frame(step);
    arena::Timer::OnCountDownCompleted.Clear();
    EXPECT_NEAR(endedAt, 30.0, step);
}

INSTANTIATE_TEST_SUITE_P(Fps, TimerEnd, testing::Values(60.0, 50.0, 30.0, 144.0),
                         [](const testing::TestParamInfo<double>& info) { return std::to_string(static_cast<int>(info.param)); });

}  // namespace
