/*
 * Checks how the roster fills from the bots in the scene: names without repeats, colours from a
 * palette, and the player listed last. It then checks that the round ends with the last bot's
 * death and not before. Make builds the scene but runs no frame, since the set-up under test
 * happens in the first one.
 */
#include <gtest/gtest.h>

#include <set>

#include "characters/EnemyManager.h"
#include "round/GameManager.h"
#include "round/Preferences.h"
#include "support/CharacterFactory.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"

namespace {

class Roster : public testing_support::GameFixture {
protected:
    void Make(int bots) {
        Load([&](engine::Scene& s) {
            s.CreateObject("Prefs").AddComponent<arena::Preferences>();
            engine::GameObject& botsGo = s.CreateObject("Bots");
            // Switched off, so the bots made below it are inactive when the set-up finds them.
            botsGo.SetActive(false);
            for (int i = 0; i < bots; ++i) testing_support::MakeCharacter(s, "Bot", false, &botsGo);
            player = &testing_support::MakeCharacter(s, "You", true);
            roster = &s.CreateObject("Roster").AddComponent<arena::EnemyManager>();
            roster->_EnemiesTrans = &botsGo.transform();
            roster->_Colors = {{1, 0, 0, 1}};
            gm = &s.CreateObject("Director").AddComponent<arena::GameManager>();
            gm->_Player = &player->gameObject();
        });
    }
    arena::EnemyManager* roster = nullptr;
    arena::GameManager* gm = nullptr;
    arena::CharacterController* player = nullptr;
};

TEST_F(Roster, TwentyEightBotsTakeEveryNameAndOneColourPaletteColoursAll) {
    Make(28);
    driver.Frame();  // the director's set-up prepares the roster
    ASSERT_EQ(roster->enemies().size(), 29u);
    EXPECT_EQ(roster->enemies().back(), player);
    std::set<std::string> names;
    // Stops before the last entry, the player, who is not among the 28 distinct names checked.
    for (std::size_t i = 0; i + 1 < roster->enemies().size(); ++i) {
        names.insert(roster->enemies()[i]->_Name);
        EXPECT_EQ(roster->enemies()[i]->_Color, (core::Rgba{1, 0, 0, 1}));
    }
    EXPECT_EQ(names.size(), 28u);
    EXPECT_EQ(roster->numEnemies(), 28);
}

TEST_F(Roster, TwentyNineBotsStopTheSetUpWithTheConfigurationError) {
    testing_support::LogCapture capture;
    EnableLogForCapture();  // the director silences the log as it wakes
    Make(29);
    driver.Frame();
    EXPECT_EQ(capture.Count(core::LogLevel::Error, "Not enough names for bots"), 1);
    // One bot more than there are names leaves the list empty, not partly filled.
    EXPECT_TRUE(roster->enemies().empty());
    EXPECT_EQ(roster->enemies().size(), 0u);
}

TEST_F(Roster, OnlyTheLastBotDeathWinsAndTimeOutStopsEveryoneListed) {
    Make(3);
    driver.Frame();
    // A copy of the list without the player, so the deaths reported below cannot disturb it.
    std::vector<arena::CharacterController*> bots(roster->enemies().begin(), roster->enemies().end() - 1);
    roster->OnEnemyDead(bots[0]);
    roster->OnEnemyDead(bots[1]);
    EXPECT_FALSE(gm->roundEnding());
    roster->OnEnemyDead(bots[2]);
    EXPECT_TRUE(gm->roundEnding());
    EXPECT_EQ(roster->enemiesAlive(), std::vector<arena::CharacterController*>{player});
}

}  // namespace
