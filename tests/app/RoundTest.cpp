#include <gtest/gtest.h>

#include "characters/CharacterController.h"
#include "characters/EnemyManager.h"
#include "engine/Time.h"
#include "round/GameManager.h"
#include "round/Preferences.h"
#include "support/GameDriver.h"

namespace {

TEST(Round, SceneZeroStartsFrozenBehindTheIntroAndTheTapStartsIt) {
    testing_support::GameDriver d;
    d.Frames(3);
    arena::GameManager* gm = arena::GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_NE(gm->_IntroScreen, nullptr);
    EXPECT_TRUE(gm->_IntroScreen->activeSelf());
    ASSERT_NE(arena::EnemyManager::Instance(), nullptr);
    EXPECT_EQ(arena::EnemyManager::Instance()->enemies().size(), 7u);
    d.input.Tap(0, {540, 960});
    d.Frames(3);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(gm->_IntroScreen->activeSelf());
    d.Frames(600);
    auto* player = gm->_Player->GetComponent<arena::CharacterController>();
    std::printf("player at %.2f %.2f %.2f, points %d\n", player->transform().position().x, player->transform().position().y,
                player->transform().position().z, player->RealPoints());
    for (auto* c : arena::EnemyManager::Instance()->enemies()) {
        std::printf("%s L%d P%d dead %d pos %.1f %.1f %.1f\n", c->_Name.c_str(), c->_Level, c->RealPoints(), c->_Dead,
                    c->transform().position().x, c->transform().position().y, c->transform().position().z);
    }
}

}  // namespace
