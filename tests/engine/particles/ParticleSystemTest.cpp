/*
 * Checks the life of a particle effect: when it plays, when it reports its stop, how it restarts,
 * and how its particle storage is reused. The fixture builds one effect with a listener beside it
 * on the same object, and the tests advance it in fixed steps of 0.05 s, so each expected count
 * follows from a number of frames. Time scale, rewinding, stopping and reactivation are then
 * applied between steps. The storage test stands apart with its own driver, because it loads
 * several scenes and compares buffer addresses across them.
 */
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "support/PresentationDriver.h"

namespace {

// Counts the stop notifications, so a test can tell a missing one from a repeated one.
class StopListener : public engine::Component {
public:
    void OnParticleSystemStopped() { ++stops; }
    int stops = 0;
};

/// A one-shot burst of 5 particles living 0.5 s, in a 1 s effect that reports its stop.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver.runtime.LoadScene("fx", [this](engine::Scene& s) {
            engine::GameObject& o = s.CreateObject("Confetti");
            effect = &o.AddComponent<engine::ParticleSystem>();
            effect->looping = false;
            effect->duration = 1.0f;
            effect->rateOverTime = 0.0f;
            effect->burstTimes = {0.0f};
            effect->burstCounts = {5};
            // Equal minimum and maximum leave no random spread: all five particles die at the same
            // age, and their colour can be compared exactly.
            effect->startLifetimeMin = effect->startLifetimeMax = 0.5f;
            effect->startColorMode = engine::ParticleColorMode::TwoColors;
            effect->startColorMin = effect->startColorMax = {1, 0, 0, 1};
            effect->stopAction = engine::ParticleStopAction::Callback;
            listener = &o.AddComponent<StopListener>();
        });
        // Runs the frame in which the effect wakes. Its clock still stands at 0 afterwards, so a
        // test's first Step(1) brings it to 0.05 s.
        driver.Frame(kStep);
    }
    void Step(int frames) { driver.Frames(frames, kStep); }

    static constexpr double kStep = 0.05;
    testing_support::PresentationDriver driver;
    engine::ParticleSystem* effect = nullptr;
    StopListener* listener = nullptr;
};

TEST_F(ParticleTest, TheStopNotificationComesAfterTheDurationAndNeverWhileFrozen) {
    EXPECT_TRUE(effect->isPlaying());  // plays when enabled
    Step(1);
    ASSERT_EQ(effect->particleCount(), 5);
    EXPECT_EQ(effect->particles()[0].color, (core::Rgba{1, 0, 0, 1}));

    engine::Time::SetTimeScale(0.0f);
    // A hundred frames would be 5 s of effect time, far beyond both the lifetime and the duration.
    // With the scale at 0, the clock must stay at the 0.05 s reached before.
    Step(100);
    EXPECT_EQ(effect->particleCount(), 5);
    EXPECT_NEAR(effect->time(), 0.05f, 1e-6f);
    EXPECT_EQ(listener->stops, 0);

    engine::Time::SetTimeScale(1.0f);
    Step(10);  // particles died at 0.55 s, but the effect runs 1 s
    EXPECT_EQ(effect->particleCount(), 0);
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_EQ(listener->stops, 0);
    // Twelve more steps take the clock from 0.55 s to beyond the 1 s duration, with two steps to
    // spare for rounding.
    Step(12);
    EXPECT_EQ(listener->stops, 1);
    EXPECT_TRUE(effect->isStopped());
    // More frames after the stop must not report it again.
    Step(20);
    EXPECT_EQ(listener->stops, 1);
}

TEST_F(ParticleTest, RewindAndPlayStartOverAndReactivationReplays) {
    Step(4);
    effect->Rewind();
    // Rewinding drops the live particles at once, with no frame in between, and sets the clock to
    // 0 so that the burst at time 0 can fire again.
    EXPECT_EQ(effect->particleCount(), 0);
    EXPECT_EQ(effect->time(), 0.0f);
    effect->Play();
    Step(1);
    EXPECT_EQ(effect->particleCount(), 5);

    effect->Stop();
    // Eleven steps are 0.55 s, just past the 0.5 s lifetime. Stop() ends emission but lets the
    // living particles finish, and the callback waits for them.
    Step(11);
    EXPECT_EQ(listener->stops, 1);  // stopped by hand: reported once its particles died

    // A pool reuses the object: deactivating and activating plays it from the start.
    effect->gameObject().SetActive(false);
    effect->gameObject().SetActive(true);
    // Checked before any frame runs: activation itself starts the effect, despite the earlier
    // Stop().
    EXPECT_TRUE(effect->isPlaying());
    Step(1);
    EXPECT_EQ(effect->particleCount(), 5);
}

TEST_F(ParticleTest, PlayReachesTheEffectsOfActiveChildren) {
    engine::Scene& s = driver.runtime.scene();
    engine::ParticleSystem* child = nullptr;
    engine::ParticleSystem* hidden = nullptr;
    {
        // The inner block matters: the batch ends at its closing brace, and the children must have
        // playOnAwake cleared and the hidden one deactivated before that.
        engine::Scene::BuildBatch batch(s);  // fields set before they wake
        child = &s.CreateObject("Sparks", &effect->gameObject()).AddComponent<engine::ParticleSystem>();
        child->playOnAwake = false;
        hidden = &s.CreateObject("Hidden", &effect->gameObject()).AddComponent<engine::ParticleSystem>();
        hidden->playOnAwake = false;
        hidden->gameObject().SetActive(false);
    }
    EXPECT_FALSE(child->isPlaying());
    effect->Play();
    EXPECT_TRUE(child->isPlaying());
    EXPECT_FALSE(hidden->isPlaying());
    // Passing false limits the stop to this effect, so the child that Play() started goes on
    // playing.
    effect->Stop(false);
    EXPECT_TRUE(child->isPlaying());
}

}  // namespace

TEST(ParticleStorage, ASystemWokenAfterOneWasUnloadedTakesItsStorageAndStillHasRoomForItsMaximum) {
    testing_support::PresentationDriver driver;
    // Loads a scene with one effect per entry of maxima and runs a frame so that they wake.
    // Pointers from the previous call dangle once the new scene loads, which is why the list is
    // cleared first.
    auto scene = [&driver](std::vector<int> maxima, std::vector<engine::ParticleSystem*>& out) {
        out.clear();
        driver.runtime.LoadScene("fx", [&](engine::Scene& s) {
            for (int m : maxima) {
                auto& p = s.CreateObject("Effect").AddComponent<engine::ParticleSystem>();
                p.maxParticles = m;
                p.rateOverTime = 0.0f;
                out.push_back(&p);
            }
        });
        driver.Frame(0.05);
    };
    std::vector<engine::ParticleSystem*> systems;
    scene({5000}, systems);
    // Puts some particles into the buffer, so that the later count of 0 proves the next owner
    // received it emptied.
    systems[0]->Emit(3);
    // Kept for comparing addresses; it must not be dereferenced after the next load.
    const engine::Particle* storage = systems[0]->particles().data();

    // The old scene is gone before the new one wakes: the 5000 takes what it left, emptied;
    // the 10000 is too big for it and has room of its own for all its particles.
    scene({10000, 5000}, systems);
    EXPECT_EQ(systems[1]->particles().data(), storage);
    EXPECT_EQ(systems[1]->particleCount(), 0);
    const engine::Particle* big = systems[0]->particles().data();
    EXPECT_NE(big, storage);
    systems[0]->Emit(10010);  // ten beyond the maximum
    EXPECT_EQ(systems[0]->particleCount(), 10000);
    // An unchanged address shows that filling up to the maximum never moved the buffer, so the
    // room was reserved when the system woke.
    EXPECT_EQ(systems[0]->particles().data(), big);
}
