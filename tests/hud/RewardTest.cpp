/*
 * Checks how an end-of-round reward reaches the stored score. The effect is enabled, told the
 * amount with Fire and released by OnAnimationComplete; its dollars then fly to the target, and
 * the first to arrive adds the amount to the store, which notifies the score text. The tests step
 * through that flight by frame counts, and also cover a frozen time scale, hiding the effect early
 * and using it twice. The order enable, Fire, OnAnimationComplete matters, since enabling records
 * an amount of zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "hud/Dollar.h"
#include "hud/MoneyFxCanvas.h"
#include "hud/Score.h"
#include "round/Preferences.h"
#include "support/GameFixture.h"

namespace {

// Five dollars 1500 pixels below the target, a "$" score text and no animators: the test ends
// the entrance itself by calling OnAnimationComplete.
class Reward : public testing_support::GameFixture {
protected:
    void SetUp() override {
        // Stored before the scene loads, so the score text starts from 120.
        store.SetInt("score", 120);
        Load([this](engine::Scene& s) {
            s.CreateObject("Prefs").AddComponent<arena::Preferences>();
            engine::GameObject& scoreObject = s.CreateObject("Score");
            scoreText = &scoreObject.AddComponent<engine::Text>();
            score = &scoreObject.AddComponent<arena::Score>();
            score->_prefix.assign(1, '$');  // (a one-character literal trips a false -Wrestrict)
            engine::GameObject& target = s.CreateObject("Icon");
            target.transform().SetPosition({500, 1700, 0});
            engine::GameObject& fx = s.CreateObject("Money");
            money = &fx.AddComponent<arena::MoneyFxCanvas>();
            money->_TargetImage = &target.AddComponent<engine::Image>();
            for (int i = 0; i < 5; ++i) {
                engine::GameObject& d = s.CreateObject("Dollar", &fx);
                d.transform().SetPosition({500, 200, 0});
                dollars.push_back(&d.AddComponent<arena::Dollar>());
            }
            // Left inactive so that each test chooses the moment of enabling.
            fx.SetActive(false);
        });
        driver.Frame();
        // Reset after the first frame, so that only changes made by the test itself are counted.
        changes = 0;
        arena::Preferences::OnScoreChange.Subscribe([this] { ++changes; }, this);
    }
    // The event is static and outlives the fixture, while the subscribed lambda holds this;
    // without the removal a later raise would write to a destroyed object.
    void TearDown() override { arena::Preferences::OnScoreChange.UnsubscribeAll(this); }
    int Arrived() const {
        int n = 0;
        // A dollar switches its own object off when it reaches the target, so inactive dollars are
        // the arrived ones.
        for (const auto* d : dollars) n += !d->gameObject().activeSelf();
        return n;
    }

    arena::Score* score = nullptr;
    engine::Text* scoreText = nullptr;
    arena::MoneyFxCanvas* money = nullptr;
    std::vector<arena::Dollar*> dollars;
    int changes = 0;
};

TEST_F(Reward, FireBeforeTheFirstArrivalIsCreditedOnceAndTheTextShowsIt) {
    EXPECT_EQ(scoreText->text(), "$120");
    money->gameObject().SetActive(true);  // records 0
    money->Fire(40);
    money->OnAnimationComplete();
    // 0.5 s later the first dollar leaves; 1500 pixels at 3000 per second take 0.5 s.
    driver.Frames(59, 1.0 / 60.0);
    // 59 frames make 0.983 s, just short of the first arrival at 1.0 s. Three more make 1.033 s,
    // still before the second dollar at about 1.1 s.
    EXPECT_EQ(Arrived(), 0);
    EXPECT_EQ(store.GetInt("score", 0), 120);
    driver.Frames(3, 1.0 / 60.0);
    EXPECT_EQ(Arrived(), 1);
    EXPECT_EQ(store.GetInt("score", 0), 160);
    EXPECT_EQ(scoreText->text(), "$160");
    driver.Frames(40, 1.0 / 60.0);  // the last leaves 0.4 s after the first
    EXPECT_EQ(Arrived(), 5);
    EXPECT_EQ(store.GetInt("score", 0), 160) << "only the first arrival credits";
    EXPECT_EQ(changes, 1);
}

TEST_F(Reward, EnablingAloneCreditsZeroButStillRefreshes) {
    money->gameObject().SetActive(true);
    money->OnAnimationComplete();
    driver.Frames(70, 1.0 / 60.0);
    EXPECT_EQ(store.GetInt("score", 0), 120);
    EXPECT_EQ(changes, 1);
    // 70 frames are 1.17 s, when the last dollar is still in flight until about 1.4 s: the effect
    // counts as completed from the first arrival.
    EXPECT_TRUE(money->completed());
    money->gameObject().SetActive(false);
    money->gameObject().SetActive(true);
    money->Fire(40);
    money->OnAnimationComplete();
    driver.Frames(70, 1.0 / 60.0);
    EXPECT_EQ(store.GetInt("score", 0), 120) << "an effect credits once in its life";
}

TEST_F(Reward, FrozenGameHoldsTheFlightUnlessTheEffectRunsOnRealTime) {
    engine::Time::SetTimeScale(0.0f);  // the end screen
    money->gameObject().SetActive(true);
    money->Fire(40);
    money->OnAnimationComplete();
    driver.Frames(90);
    EXPECT_EQ(store.GetInt("score", 0), 120);
    money->_UnscaledTime = true;
    money->gameObject().SetActive(false);  // hiding an effect that owes a reward pays it
    EXPECT_EQ(store.GetInt("score", 0), 160);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(Reward, RealTimeEffectPlaysOnAFrozenScreen) {
    engine::Time::SetTimeScale(0.0f);
    money->_UnscaledTime = true;
    money->gameObject().SetActive(true);
    money->Fire(40);
    money->OnAnimationComplete();
    // The same 59 + 3 frames that bring the first dollar home in the first test, now with game
    // time standing still.
    driver.Frames(62);
    EXPECT_EQ(store.GetInt("score", 0), 160);
    // The time scale is static state, so it is put back for whatever runs next.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(Reward, ScoreWithoutAnimationStillRefreshes) {
    score->EnableAnimation(false);
    store.SetInt("score", 7);
    // The new total is 7 + 5 = 12, so the increase starts from the stored value. No frame runs
    // before the check: the text has to refresh within this call.
    arena::Preferences::Instance()->IncreaseScore(5);
    EXPECT_EQ(scoreText->text(), "$12");
}

}  // namespace
