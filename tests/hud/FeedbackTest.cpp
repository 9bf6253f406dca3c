/*
 * Checks what the player sees after a gain: floating points texts, the kill and level counters,
 * and the marker on the progress bar. The first fixture builds a scene by hand with a player, a
 * director, a text pool and two counters, then runs two frames so that its tests start in an
 * unfrozen game. Those tests change the player or raise its kill event, step the driver where time
 * matters and read the texts back. The bar test needs only two rectangles and a component, and
 * runs no frame of its own.
 */
#include <gtest/gtest.h>

#include "characters/CharacterController.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hud/KillsCounter.h"
#include "hud/LevelCounter.h"
#include "hud/ProgressBar.h"
#include "hud/TextPopperWorldCanvas.h"
#include "round/GameManager.h"
#include "round/Preferences.h"
#include "support/CharacterFactory.h"
#include "support/GameFixture.h"
#include "world/Pool.h"

namespace {

class Feedback : public testing_support::GameFixture {
protected:
    void SetUp() override {
        Load([this](engine::Scene& s) {
            MakeMainCamera(s);
            s.CreateObject("Prefs").AddComponent<arena::Preferences>();
            player = &testing_support::MakeCharacter(s, "You", true);
            gm = &s.CreateObject("Director").AddComponent<arena::GameManager>();
            gm->_Player = &player->gameObject();
            // The points texts: a pool of copies whose child 0 holds the text.
            engine::GameObject& templ = s.CreateObject("PointsText");
            // The label is the template's first child because the stagger test reads a copy's text
            // through GetChild(0).
            s.CreateObject("Label", &templ).AddComponent<engine::Text>();
            templ.SetActive(false);
            engine::GameObject& popper = s.CreateObject("Popper");
            popperComponent = &popper.AddComponent<arena::TextPopperWorldCanvas>();
            auto& pool = s.CreateObject("Pool", &popper).AddComponent<arena::Pool>();
            pool._Template = &templ;
            pool._PoolSize = 5;
            pool._UseQuaternionIdentity = true;
            kills = &s.CreateObject("Kills").AddComponent<engine::Text>();
            kills->gameObject().AddComponent<arena::KillsCounter>();
            level = &s.CreateObject("Level").AddComponent<engine::Text>();
            level->gameObject().AddComponent<arena::LevelCounter>();
            poolComponent = &pool;
        });
        // Written after Load but before the first frame. The stored level counts from zero, so 11
        // here has to read as 12 in the counter test.
        store.SetInt("level", 11);
        driver.Frame();
        engine::Time::SetTimeScale(1.0f);  // the director froze the game behind its (absent) intro
        driver.Frame();
    }
    int ActiveTexts() const {
        int n = 0;
        for (auto* c : poolComponent->copies()) n += c->activeSelf();
        return n;
    }
    arena::CharacterController* player = nullptr;
    arena::GameManager* gm = nullptr;
    arena::TextPopperWorldCanvas* popperComponent = nullptr;
    arena::Pool* poolComponent = nullptr;
    engine::Text* kills = nullptr;
    engine::Text* level = nullptr;
};

TEST_F(Feedback, GainsInOneFrameAreStaggeredByAHundredthOfASecond) {
    player->Prepare();
    player->AddPoints(5);
    player->AddPoints(10);
    player->AddPoints(20);
    // The three frames end 0.005, 0.013 and 0.025 s after the gains, while the texts fall due at
    // about 0, 0.01 and 0.02 s, so each frame lets exactly one more appear.
    driver.Frame(0.005);
    EXPECT_EQ(ActiveTexts(), 1);  // the first shows a frame after the gain
    driver.Frame(0.008);
    EXPECT_EQ(ActiveTexts(), 2);
    driver.Frame(0.012);
    ASSERT_EQ(ActiveTexts(), 3);
    // Copies are taken in pool order, so index 2 belongs to the third gain, 20.
    const auto* text = poolComponent->copies()[2]->transform().GetChild(0).gameObject().GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "+20");
    // Raised by 10 % of the 1920-pixel screen above the player's screen position (960 for the origin).
    EXPECT_NEAR(poolComponent->copies()[0]->transform().position().y, 960.0f + 192.0f, 0.5f);
    // Texts that show together sit apart, so each stays readable.
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b) {
            const core::Vec3 pa = poolComponent->copies()[a]->transform().position();
            const core::Vec3 pb = poolComponent->copies()[b]->transform().position();
            EXPECT_GT(core::Vec3::Distance(pa, pb), 40.0f) << a << " and " << b;
        }
    }
}

TEST_F(Feedback, CountersShowLevelFromOneAndOnlyThePlayersKills) {
    EXPECT_EQ(level->text(), "12");
    EXPECT_EQ(kills->text(), "0");
    player->_Victims = 2;
    // The event carries no argument and is raised once, yet the text must become 2: the counter
    // takes the player's own count, which therefore has to be set before the raise.
    arena::CharacterController::OnPlayerKilledEnemy.Raise();
    EXPECT_EQ(kills->text(), "2");
}

}  // namespace

namespace {

class ProgressBarLayout : public testing_support::GameFixture {};

TEST_F(ProgressBarLayout, MarkerTravelsBetweenTheBarsInnerEdges) {
    arena::ProgressBar* bar = nullptr;
    Load([&](engine::Scene& s) {
        engine::GameObject& barGo = s.CreateObject("Bar");
        barGo.AddComponent<engine::RectTransform>().SetSizeDelta({400, 20});
        engine::GameObject& marker = s.CreateObject("Marker", &barGo);
        marker.AddComponent<engine::RectTransform>().SetSizeDelta({40, 40});
        bar = &s.CreateObject("Progress").AddComponent<arena::ProgressBar>();
        bar->_barImg = &barGo.AddComponent<engine::Image>();
        bar->_playerImg = &marker.AddComponent<engine::Image>();
    });
    // Half of the 400 wide bar is 200; less half of the 40 wide marker, that leaves 180 on either
    // side.
    EXPECT_FLOAT_EQ(bar->xStart(), -180.0f);
    EXPECT_FLOAT_EQ(bar->xEnd(), 180.0f);
    const engine::Transform& marker = bar->_playerImg->transform();
    // Progress beyond either end keeps the marker at that end of the bar.
    for (const auto& [progress, x] :
         std::vector<std::pair<float, float>>{{0.5f, 0.0f}, {1.7f, 180.0f}, {-0.2f, -180.0f}}) {
        // Halfway is -180 + 0.5 * 360 = 0. Without the clamp 1.7 would land at 432 and -0.2 at
        // -252.
        bar->SetProgress(progress);
        EXPECT_FLOAT_EQ(marker.localPosition().x, x) << progress;
    }
}

}  // namespace
