// Whole rounds of scene 0, played to each of their three ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/AI.h"
#include "characters/CharacterController.h"
#include "characters/EnemyManager.h"
#include "core/Log.h"
#include "core/Notice.h"
#include "core/RecordingAppEvents.h"
#include "core/RecordingGameAnalytics.h"
#include "core/RecordingSound.h"
#include "core/Services.h"
#include "engine/Time.h"
#include "engine/physics/Rigidbody.h"
#include "hud/FinalLeaderBoard.h"
#include "round/DebugMenuWindow.h"
#include "round/GameManager.h"
#include "round/Preferences.h"
#include "support/GameDriver.h"
#include "support/LogCapture.h"

using arena::CharacterController;

namespace {

class Round : public ::testing::Test {
protected:
    void SetUp() override {
        d.Frames(2);
        gm = arena::GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        player = gm->_Player->GetComponent<CharacterController>();
        bots = arena::EnemyManager::Instance()->enemies();
        bots.pop_back();  // the player comes last
    }
    void TapIntro() {
        d.input.Tap(0, {540, 960});
        d.Frames(3);
    }
    // Puts `c` next to the player on the side `direction` points to, running into it.
    void RamPlayer(CharacterController& c, core::Vec3 direction) {
        c.GetComponent<arena::AI>()->ExtraStop();
        const core::Vec3 p = player->transform().position();
        c.transform().SetPosition({p.x + direction.x * 1.3f, 0.0f, p.z + direction.z * 1.3f});
        c.GetComponent<engine::Rigidbody>()->SetVelocity(direction * -8.0f);
    }
    // Runs frames until the end screen shows (or `limit` frames pass); returns frames run.
    int RunUntilEndScreen(int limit) {
        for (int i = 0; i < limit; ++i) {
            if (gm->_FinalLeaderBoardGo->activeSelf()) return i;
            d.Frame();
        }
        return limit;
    }
    engine::GameObject* Banner(int child) { return &gm->_FinalLeaderBoardGo->transform().GetChild(child).gameObject(); }
    std::vector<std::string> Analytics() { return core::Services::DefaultGameAnalytics().Lines(); }
    static int Heard(core::SoundCue cue) {
        const auto& cues = core::Services::DefaultSound().cues;
        return static_cast<int>(std::count(cues.begin(), cues.end(), cue));
    }

    testing_support::GameDriver d;
    arena::GameManager* gm = nullptr;
    CharacterController* player = nullptr;
    std::vector<CharacterController*> bots;
};

TEST_F(Round, SetUpFreezesBehindTheIntroAndTheTapStartsTheCountdown) {
    EXPECT_EQ(bots.size(), 5u);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(gm->_IntroScreen->activeSelf());
    EXPECT_EQ(player->transform().position(), gm->_SpawnLocations->GetChild(0).position());  // level 0: first spawn
    d.Frames(100);
    EXPECT_EQ(player->RealPoints(), 0);  // nothing moves while frozen
    EXPECT_FALSE(core::Services::DefaultSound().musicPlaying);
    TapIntro();
    EXPECT_TRUE(core::Services::DefaultSound().musicPlaying);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(gm->_IntroScreen->activeSelf());
    EXPECT_EQ(Analytics(),
              (std::vector<std::string>{"initialize", "progression start 00001", "progression start 00001"}));
}

TEST_F(Round, TimeOutNotFirstShowsCodeOneNextFrameAndKeepsTheLevel) {
    TapIntro();
    // The player stands aside, out of every bot's reach, while the bots eat grass.
    player->GetComponent<engine::Rigidbody>()->SetKinematic(true);
    player->transform().SetPosition({100.0f, 0.0f, 100.0f});
    const int frames = RunUntilEndScreen(60 * 40);
    EXPECT_LT(frames, 60 * 40);
    EXPECT_GT(frames, 60 * 29);
    EXPECT_TRUE(Banner(3)->activeSelf());
    EXPECT_FALSE(Banner(2)->activeSelf());
    EXPECT_TRUE(gm->_NextButton->activeSelf());
    EXPECT_FALSE(gm->_LeaderBoardGo->activeSelf());
    EXPECT_EQ(arena::Preferences::Instance()->Level(), 0);
    EXPECT_EQ(Analytics().back(), "progression fail 00001");
    d.Frame();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(Round, PlayerDestroyedShowsCodeTwoAfterOneSecond) {
    TapIntro();
    bots[0]->_Level = 9;
    RamPlayer(*bots[0], {1, 0, 0});
    int frames = 0;
    while (!player->_Dead && frames < 120) {
        d.Frame();
        ++frames;
    }
    ASSERT_TRUE(player->_Dead);
    EXPECT_EQ(player->_KilledBy, bots[0]->_Name);
    const int wait = RunUntilEndScreen(200);
    EXPECT_GE(wait, 58);
    EXPECT_LE(wait, 62);
    EXPECT_TRUE(Banner(4)->activeSelf());
    EXPECT_EQ(arena::Preferences::Instance()->Level(), 0);
    // The player's death and the loss are heard once each, and the music stops.
    EXPECT_EQ(Heard(core::SoundCue::PlayerDeath), 1);
    EXPECT_EQ(Heard(core::SoundCue::Loss), 1);
    EXPECT_EQ(Heard(core::SoundCue::Win), 0);
    EXPECT_FALSE(core::Services::DefaultSound().musicPlaying);
    EXPECT_EQ(Analytics().back(), "progression fail 00001");
}

// Space, Enter or a controller's A: the intro's tap, then the end screen's next button.
TEST_F(Round, TheSubmitButtonStartsTheRoundAndPressesNextOnTheEndScreen) {
    d.input.Press(engine::InputButton::Submit);
    d.Frames(3);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(gm->_IntroScreen->activeSelf());
    d.input.Press(engine::InputButton::Submit);  // mid-round there is no prompt: nothing happens
    d.Frames(2);
    EXPECT_EQ(arena::GameManager::Instance(), gm);

    // F1 (or a controller's Start) opens the debug menu and closes it again; while it is open,
    // Submit waits.
    arena::DebugMenuWindow* menu = arena::DebugMenuWindow::InScene(d.scene());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isOpen());
    d.input.Press(engine::InputButton::DebugMenu);
    d.Frames(40);
    EXPECT_TRUE(menu->isOpen());
    d.input.Press(engine::InputButton::DebugMenu);
    d.Frames(40);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

    bots[0]->_Level = 9;
    RamPlayer(*bots[0], {1, 0, 0});
    ASSERT_LT(RunUntilEndScreen(300), 300);
    d.input.Press(engine::InputButton::Submit);
    d.Frames(6);
    arena::GameManager* next = arena::GameManager::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, gm);
    EXPECT_TRUE(next->_IntroScreen->activeSelf());
}

TEST_F(Round, BotsWipedOutWinsAdvancesTheLevelAndTheNextButtonReloads) {
    TapIntro();
    player->_Level = 20;
    const core::Vec3 sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (std::size_t i = 0; i < bots.size(); ++i) {
        if (bots[i]->_Dead) continue;  // a stronger bot got there first
        RamPlayer(*bots[i], sides[i % 4]);
        for (int f = 0; f < 60 && !bots[i]->_Dead; ++f) d.Frame();
        ASSERT_TRUE(bots[i]->_Dead) << bots[i]->_Name;
        if (i + 1 < bots.size()) d.Frames(50);  // the fragments stop colliding after 0.75 s
    }
    EXPECT_GE(player->_Victims, 5);
    EXPECT_EQ(Heard(core::SoundCue::Kill), player->_Victims);  // the bots' own kills are not heard
    const int wait = RunUntilEndScreen(200);
    EXPECT_LE(wait, 62);
    EXPECT_TRUE(Banner(2)->activeSelf());
    EXPECT_EQ(arena::Preferences::Instance()->Level(), 1);
    EXPECT_EQ(Heard(core::SoundCue::Win), 1);
    EXPECT_EQ(Heard(core::SoundCue::Loss), 0);
    EXPECT_EQ(Analytics().back(), "progression complete 00001");
    // The next button works while frozen and loads the stored scene, whose director freezes again.
    d.Frames(2);
    d.input.Tap(0, {540, 220 * 1.0f + 0.0f});
    d.Frames(6);
    arena::GameManager* next = arena::GameManager::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, gm);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(next->_IntroScreen->activeSelf());
    EXPECT_EQ(Analytics().back(), "progression start 00002");
}

TEST_F(Round, TimeOutWithThePlayerFirstWinsLikeAWipeOutAndLaterTriggersAreIgnored) {
    core::Services::Store().SetInt("lvlLoop", 1);  // a win then keeps the stored level
    TapIntro();
    player->GetComponent<engine::Rigidbody>()->SetKinematic(true);
    player->transform().SetPosition({100.0f, 0.0f, 100.0f});
    player->_Points = 100000;
    const int frames = RunUntilEndScreen(60 * 40);
    EXPECT_GT(frames, 60 * 29);
    EXPECT_TRUE(Banner(2)->activeSelf());
    EXPECT_EQ(arena::Preferences::Instance()->Level(), 0);  // the loop held it
    EXPECT_EQ(Analytics().back(), "progression complete 00001");
    CharacterController::OnPlayerDead.Raise();  // a second end trigger: no second report
    d.Frames(90);
    EXPECT_EQ(Analytics().back(), "progression complete 00001");
}

TEST_F(Round, ThePlayerBreaksPropsItsLevelAllowsAndRunsOverPedestrians) {
    TapIntro();
    for (std::size_t i = 0; i < bots.size(); ++i) {  // the bots wait off the map, out of the way
        bots[i]->GetComponent<arena::AI>()->ExtraStop();
        bots[i]->GetComponent<engine::Rigidbody>()->SetKinematic(true);
        bots[i]->transform().SetPosition({200.0f + 5.0f * static_cast<float>(i), 0.0f, 200.0f});
    }
    auto* body = player->GetComponent<engine::Rigidbody>();
    auto ramInto = [&](engine::GameObject& target) {
        const core::Vec3 t = target.transform().position();
        player->transform().SetPosition({t.x - 3.0f, 0.0f, t.z});
        body->SetVelocity({10.0f, 0.0f, 0.0f});
        for (int f = 0; f < 40; ++f) d.Frame();
    };
    engine::GameObject* van = d.scene().Find("Van 1");
    ASSERT_NE(van, nullptr);
    ramInto(*van);  // level 0: a code-9 prop needs level 4
    EXPECT_TRUE(van->transform().GetChild(0).gameObject().activeSelf());
    const int afterVan = player->RealPoints();  // grass on the way may count, the van does not
    EXPECT_LT(afterVan, 100);

    engine::GameObject* crate = nullptr;  // one no bot has broken yet
    for (int k = 1; k <= 6 && crate == nullptr; ++k) {
        engine::GameObject* c = d.scene().Find("Crate " + std::to_string(k));
        if (c != nullptr && c->transform().GetChild(0).gameObject().activeSelf()) crate = c;
    }
    ASSERT_NE(crate, nullptr);
    ramInto(*crate);
    EXPECT_FALSE(crate->transform().GetChild(0).gameObject().activeSelf());  // broken into its fragments
    EXPECT_TRUE(crate->transform().GetChild(1).gameObject().activeSelf());
    EXPECT_FALSE(player->_Dead);
    EXPECT_GE(player->RealPoints(), afterVan + 5);
    EXPECT_GE(Heard(core::SoundCue::Prop), 1);  // the crate (smaller props on the way may add theirs)

    engine::GameObject* walker = d.scene().Find("Pedestrian 1");
    ASSERT_NE(walker, nullptr);
    const int before = player->RealPoints();
    player->transform().SetPosition(walker->transform().position());
    d.Frames(3);
    EXPECT_GE(player->RealPoints(), before + 50);
    EXPECT_TRUE(walker->transform().GetChild(1).gameObject().activeSelf());  // the run-over form
    EXPECT_GE(Heard(core::SoundCue::Pedestrian), 1);
}

// A stored scene number that does not load (outside the build list) must not leave the game on
// its end screen: the failure is on screen and in standard error even with the log switched
// off, and the scene that is running loads again.
class RoundWithStoredScene : public Round, public ::testing::WithParamInterface<int> {};

TEST_P(RoundWithStoredScene, ThatDoesNotLoadReloadsTheSceneInPlay) {
    testing_support::LogCapture log;
    core::Log::SetEnabled(false);  // as the director leaves it
    core::Services::Store().SetInt("scene", GetParam());
    gm->NextScene();
    d.Frames(8);
    arena::GameManager* next = arena::GameManager::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, gm);
    EXPECT_EQ(d.scene().buildIndex(), 0);
    EXPECT_EQ(log.Count(core::LogLevel::Error, "Scene load of build index " + std::to_string(GetParam()) + " failed"),
              1);
    EXPECT_NE(core::Notice::Text().find("there is no scene at build index"), std::string::npos);
    core::Log::SetEnabled(true);
}

INSTANTIATE_TEST_SUITE_P(Round, RoundWithStoredScene, ::testing::Values(9, -1), [](const auto& testInfo) {
    return testInfo.param < 0 ? std::string("Minus1") : std::to_string(testInfo.param);
});

}  // namespace
