/*
 * Drives coroutines one simulated frame at a time and checks when they resume and what ends them.
 * A small component counts the passes of its routines and notes the frame and game time of a
 * resume, while its Update marks the frames it ran in, so the order of the two can be compared.
 * The fixture runs one frame before each test, which leaves game time at zero with start-up
 * already over.
 */
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace {

/// Counts its routine's passes and when (frame, game time) they happened.
class Ticker : public engine::Component {
public:
    // The first count comes before the wait and the second after it, so passes tells whether the
    // routine is still waiting (1) or has resumed (2).
    engine::Routine WaitThenTick(float seconds) {
        ++passes;
        co_await engine::WaitSeconds{seconds};
        ++passes;
        resumedFrame = engine::Time::frameCount();
        resumedAt = engine::Time::timeAsDouble();
        // Holds only if Update has already stamped this same frame by the time the routine
        // resumes.
        sawUpdateFirst = updatedFrame == resumedFrame;
    }
    engine::Routine EveryFrame() {
        // The loop has no exit of its own: it runs until the routine is stopped from outside.
        while (true) {
            ++passes;
            co_await engine::WaitFrame{};
        }
    }
    void Update() { updatedFrame = engine::Time::frameCount(); }

    int passes = 0;
    int resumedFrame = -1;
    int updatedFrame = -1;
    double resumedAt = -1.0;
    bool sawUpdateFirst = false;
};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        driver.runtime.LoadScene("s", [this](engine::Scene& s) {
            object = &s.CreateObject("Ticker");
            ticker = &object->AddComponent<Ticker>();
        });
        driver.Frame();  // first frame: Δ = 0, Start has run
    }
    testing_support::FrameDriver driver;
    engine::GameObject* object = nullptr;
    Ticker* ticker = nullptr;
};

TEST_F(Routines, SecondsWaitResumesInTheFrameThatReachesItAfterUpdate) {
    ticker->StartRoutine(ticker->WaitThenTick(1.0f));
    EXPECT_EQ(ticker->passes, 1);  // the first pass runs at once
    int frames = 0;
    // The bound of 100 makes a routine that never resumes fail the test instead of hanging it.
    // Normally 50 frames of 0.02 s reach the 1 s wait.
    while (ticker->passes < 2 && frames < 100) {
        driver.Frame(0.02);
        ++frames;
    }
    EXPECT_EQ(frames, 50);
    EXPECT_NEAR(ticker->resumedAt, 1.0, 1e-9);
    EXPECT_TRUE(ticker->sawUpdateFirst);
}

TEST_F(Routines, ZeroWaitResumesNextFrameNotThisOne) {
    ticker->StartRoutine(ticker->WaitThenTick(0.0f));
    EXPECT_EQ(ticker->passes, 1);
    const int startFrame = engine::Time::frameCount();
    driver.Frame();
    EXPECT_EQ(ticker->passes, 2);
    EXPECT_EQ(ticker->resumedFrame, startFrame + 1);
}

TEST_F(Routines, TimeScaleZeroFreezesSecondsWaitsButNotFrameWaits) {
    Ticker& other = object->AddComponent<Ticker>();
    engine::Time::SetTimeScale(0.0f);
    ticker->StartRoutine(ticker->WaitThenTick(0.5f));
    other.StartRoutine(other.EveryFrame());
    driver.Frames(100);
    EXPECT_EQ(ticker->passes, 1);
    // One pass at the start and one for each of the 100 frames: a frame wait does not depend on
    // game time.
    EXPECT_EQ(other.passes, 101);
    engine::Time::SetTimeScale(1.0f);
    driver.Frames(31);  // the new scale applies from the next frame; 0.5 s at 60 frames/s
    EXPECT_EQ(ticker->passes, 2);
}

TEST_F(Routines, StopByHandleAndStopAllEndOnlyThatComponentsRoutines) {
    Ticker& other = object->AddComponent<Ticker>();
    const engine::RoutineHandle h = ticker->StartRoutine(ticker->EveryFrame());
    other.StartRoutine(other.EveryFrame());
    driver.Frames(2);
    ticker->StopRoutine(h);
    ticker->StopRoutine(h);  // stale handle: harmless
    driver.Frames(3);
    // One pass at the start plus two frames gives 3, and the three frames after the stop add
    // nothing. The other component on the same object goes on: 1 + 2 + 3 = 6.
    EXPECT_EQ(ticker->passes, 3);
    EXPECT_EQ(other.passes, 6);
    ticker->StartRoutine(ticker->EveryFrame());
    ticker->StopAllRoutines();
    driver.Frames(2);
    // The new routine made its first pass inside StartRoutine, before StopAllRoutines ended it,
    // hence 4.
    EXPECT_EQ(ticker->passes, 4);
    EXPECT_EQ(other.passes, 8);
}

TEST_F(Routines, DeactivationStopsForGoodAndDisablingDoesNot) {
    ticker->StartRoutine(ticker->EveryFrame());
    ticker->SetEnabled(false);
    driver.Frames(2);
    EXPECT_EQ(ticker->passes, 3);  // disabling the component alone leaves it running
    object->SetActive(false);
    object->SetActive(true);
    driver.Frames(3);
    // Reactivating the object does not bring the routine back; it has to be started again.
    EXPECT_EQ(ticker->passes, 3);
    EXPECT_EQ(driver.runtime.routines().RunningCount(), 0);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsAnErrorAndNeverRunsTheBody) {
    testing_support::LogCapture capture;
    object->SetActive(false);
    const engine::RoutineHandle h = ticker->StartRoutine(ticker->EveryFrame());
    EXPECT_FALSE(h);
    // Calling EveryFrame only creates the routine. Its body first runs within StartRoutine, which
    // refuses here, so even the first pass is missing.
    EXPECT_EQ(ticker->passes, 0);
    EXPECT_EQ(capture.Count(core::LogLevel::Error, "inactive"), 1);
}

}  // namespace
