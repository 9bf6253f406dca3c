// The debug menu in the shipped first scene: what it writes takes effect in the fresh round it
// restarts, and the corner button, the UI switch and the reward work with the real content.
#include <gtest/gtest.h>

#include "core/Services.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "round/DebugMenuWindow.h"
#include "round/GameManager.h"
#include "round/Preferences.h"
#include "support/GameDriver.h"

namespace {

class MenuRound : public ::testing::Test {
protected:
    void SetUp() override { d.Frames(2); }
    arena::DebugMenuWindow& Menu() {
        arena::DebugMenuWindow* menu = arena::DebugMenuWindow::InScene(d.scene());
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    /// Frames until a new scene has replaced the current one.
    bool Reloaded() {
        const std::uint64_t before = d.game->runtime().sceneGeneration();
        for (int i = 0; i < 30 && d.game->runtime().sceneGeneration() == before; ++i) d.Frame();
        d.Frames(2);
        return d.game->runtime().sceneGeneration() != before;
    }
    const std::string& Shown(const char* name) { return d.scene().Find(name)->GetComponent<engine::Text>()->text(); }

    testing_support::GameDriver d;
};

TEST_F(MenuRound, CornerButtonOpensTheMenuWhichFreezesTheGameAndItsLevelStepTakesEffectInTheNextRound) {
    engine::GameObject* corner = d.scene().Find("DebugButton");
    ASSERT_NE(corner, nullptr);
    corner->GetComponent<engine::Button>()->Press();
    d.Frames(20);  // the show animation runs on real time, also behind the frozen intro
    ASSERT_TRUE(Menu().isOpen());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(Shown("Number"), "1");  // the level counter

    Menu().OnLevelPlus();
    Menu().OnLevelPlus();
    Menu().CloseMenu();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    ASSERT_TRUE(Reloaded());
    EXPECT_EQ(core::Services::Store().GetInt("level", -1), 2);
    EXPECT_EQ(Shown("Number"), "3");
    EXPECT_FALSE(Menu().gameObject().activeSelf()) << "the new round starts with the menu closed";
}

TEST_F(MenuRound, TheUISwitchHidesTheCountersNowAndInTheRestartedRound) {
    Menu().Open();
    d.Frames(20);
    Menu().OnUIToggle();
    EXPECT_FALSE(d.scene().Find("Kills", true)->activeSelf());
    ASSERT_TRUE(Reloaded());
    EXPECT_EQ(core::Services::Store().GetInt("ui", -1), 0);
    EXPECT_FALSE(d.scene().Find("Kills", true)->activeSelf());
    EXPECT_TRUE(d.scene().Find("Timer", true)->activeSelf()) << "the countdown still runs the round";
}

TEST_F(MenuRound, ToggleOpenClosesAnOpenMenuWithoutWritingAnything) {
    Menu().ToggleOpen();
    d.Frames(20);
    ASSERT_TRUE(Menu().isOpen());
    Menu().ToggleOpen();
    d.Frames(20);
    EXPECT_FALSE(Menu().gameObject().activeSelf());
    EXPECT_FALSE(core::Services::Store().HasKey("level"));
    EXPECT_FALSE(Reloaded());
}

}  // namespace
