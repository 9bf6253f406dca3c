/*
 * Checks when a word of praise appears and that a second text repeats the countdown. The fixture
 * wires the cues object to a pop-up text and to a banner; points that complete a level drive the
 * first, while the static kill event drives the second, and only if the player's victim count has
 * grown. The countdown test uses a bare frame driver and two texts, without the game fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "characters/CharacterController.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "hud/CriticalCountdown.h"
#include "hud/InfoScript.h"
#include "hud/PraiseCues.h"
#include "hud/PraiseWords.h"
#include "hud/TextPopperCanvas.h"
#include "round/GameManager.h"
#include "round/Preferences.h"
#include "support/CharacterFactory.h"
#include "support/GameFixture.h"

namespace {

// The player, the praise text (hidden before its first frame) and the info banner, without
// animations: the banner's word shows as soon as it is launched.
class Praise : public testing_support::GameFixture {
protected:
    void SetUp() override {
        Load([this](engine::Scene& s) {
            MakeMainCamera(s);
            s.CreateObject("Prefs").AddComponent<arena::Preferences>();
            player = &testing_support::MakeCharacter(s, "You", true);
            s.CreateObject("Director").AddComponent<arena::GameManager>()._Player = &player->gameObject();
            praise = &s.CreateObject("Praise");
            word = &praise->AddComponent<engine::Text>();
            praise->AddComponent<arena::TextPopperCanvas>()._Text = word;
            engine::GameObject& banner = s.CreateObject("Banner");
            banner.AddComponent<engine::Image>();
            bannerText = &s.CreateObject("Label", &banner).AddComponent<engine::Text>();
            auto& cues = s.CreateObject("Cues").AddComponent<arena::PraiseCues>();
            cues._PraiseText = praise;
            cues._InfoBanner = &banner.AddComponent<arena::InfoScript>();
        });
        // The first frame lets the components start and the pop-up hide itself; the time scale is
        // set only after it, so the second frame runs at normal speed.
        driver.Frame();
        engine::Time::SetTimeScale(1.0f);
        driver.Frame();
    }
    // The word shown may be any in the list, so the tests ask for membership, not for one text.
    // Comparing a std::string with a C string compares characters, not pointers.
    static bool IsPraise(const std::string& s) {
        for (const char* w : arena::kPraiseWords) {
            if (s == w) return true;
        }
        return false;
    }
    arena::CharacterController* player = nullptr;
    engine::GameObject* praise = nullptr;
    engine::Text* word = nullptr;
    engine::Text* bannerText = nullptr;
};

TEST_F(Praise, ALevelUpOfThePlayerShowsAWordAndOnlyItsOwnKillsLaunchTheBanner) {
    EXPECT_FALSE(praise->activeSelf());
    player->Prepare();
    // Exactly the points that level 0 asks for, so one call is enough to complete it; the word
    // shows after the next frame.
    player->AddPoints(player->PointsForLevel(0));
    driver.Frame();
    EXPECT_TRUE(praise->activeSelf());
    EXPECT_TRUE(IsPraise(word->text())) << word->text();

    arena::CharacterController::OnPlayerKilledEnemy.Raise();  // a bot's kill: the player's count stays
    EXPECT_EQ(bannerText->text(), "");
    // The count must rise before the event is raised, because the cue tells the player's kill from
    // a bot's by the change in this number.
    ++player->_Victims;
    arena::CharacterController::OnPlayerKilledEnemy.Raise();
    EXPECT_TRUE(IsPraise(bannerText->text())) << bannerText->text();
}

TEST(CriticalCountdownDisplay, ShowsWhatTheCountdownShows) {
    testing_support::FrameDriver driver;
    engine::Text* source = nullptr;
    engine::Text* big = nullptr;
    driver.runtime.LoadScene("t", [&](engine::Scene& s) {
        source = &s.CreateObject("Timer").AddComponent<engine::Text>();
        engine::GameObject& display = s.CreateObject("Critical");
        big = &display.AddComponent<engine::Text>();
        display.AddComponent<arena::CriticalCountdown>()._Source = source;
    });
    source->SetText("14");
    driver.Frame();
    EXPECT_EQ(big->text(), "14");
    // A second value shows that the text is copied again in later frames and not just once at the
    // start.
    source->SetText("13");
    driver.Frame();
    EXPECT_EQ(big->text(), "13");
}

}  // namespace
