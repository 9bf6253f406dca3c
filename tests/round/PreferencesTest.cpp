/*
 * Checks the saved player settings and progress by writing raw integers into the fixture's
 * in-memory store, calling a method on a Preferences component and reading the result back through
 * its getters or the store. Two static events are counted by handlers that the fixture subscribes,
 * so a test also sees whether a step announced a change. Two tables drive the level-and-scene
 * progression and the handling of stored integers at the edges of the int range. The string keys
 * used here must match the ones the component reads.
 */
#include <gtest/gtest.h>

#include <string>

#include "round/Preferences.h"
#include "support/GameFixture.h"

namespace {

class PreferencesTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        Load([this](engine::Scene& s) { prefs = &s.CreateObject("Prefs").AddComponent<arena::Preferences>(); });
        // The events are static and outlive the fixture, so earlier subscribers are dropped first;
        // the counts then come from the two handlers added below.
        for (core::Event* e : {&arena::Preferences::OnLevelChange, &arena::Preferences::OnSceneChange}) e->Clear();
        arena::Preferences::OnLevelChange.Subscribe([this] { ++levelEvents; });
        arena::Preferences::OnSceneChange.Subscribe([this] { ++sceneEvents; });
    }
    void TearDown() override {
        // The handlers capture this fixture, so they must go before it is destroyed, or a later
        // raise would call into a dead object.
        arena::Preferences::OnLevelChange.Clear();
        arena::Preferences::OnSceneChange.Clear();
    }
    arena::Preferences* prefs = nullptr;
    int levelEvents = 0;
    int sceneEvents = 0;
};

TEST_F(PreferencesTest, FreshStoreReadsTheDefaults) {
    EXPECT_EQ(prefs->Level(), 0);
    EXPECT_EQ(prefs->Scene(), 0);
    EXPECT_EQ(prefs->Score(), 0);
    EXPECT_TRUE(prefs->UIVisible());
    EXPECT_TRUE(prefs->Vibrate());
    EXPECT_FALSE(prefs->LevelLoop());
    EXPECT_EQ(arena::Preferences::Instance(), prefs);
}

// The first four numbers are written to the store and scenesAmount to the component; the want
// fields are checked after one IncrementLevel.
struct ProgressCase {
    const char* name;
    int level, scene, levelLoop, sceneLoop, scenesAmount;
    int wantLevel, wantScene, wantSceneEvents;
};

class IncrementLevel : public PreferencesTest, public ::testing::WithParamInterface<ProgressCase> {};

// The scene moves when the level after the step is a multiple of four. With the level loop on, the
// level keeps its number, so 4 and 0 move the scene again on each call.
TEST_P(IncrementLevel, AdvancesLevelAndEveryFourthLevelTheScene) {
    const ProgressCase& c = GetParam();
    store.SetInt("level", c.level);
    store.SetInt("scene", c.scene);
    store.SetInt("lvlLoop", c.levelLoop);
    store.SetInt("sceneLoop", c.sceneLoop);
    prefs->_ScenesAmount = c.scenesAmount;
    prefs->IncrementLevel();
    EXPECT_EQ(prefs->Level(), c.wantLevel);
    EXPECT_EQ(prefs->Scene(), c.wantScene);
    // One level event is expected in each row, even where the loop leaves the number unchanged.
    EXPECT_EQ(levelEvents, 1);
    EXPECT_EQ(sceneEvents, c.wantSceneEvents);
}

// Level 7 becomes 8, a multiple of 4, so scene 1 steps to 2, which equals the scene count and
// wraps to 0. With a single scene the index stays 0, yet the scene event is still raised.
INSTANTIATE_TEST_SUITE_P(Table, IncrementLevel,
                         ::testing::Values(ProgressCase{"Level0To1", 0, 0, 0, 0, 2, 1, 0, 0},
                                           ProgressCase{"Level3To4MovesScene", 3, 0, 0, 0, 2, 4, 1, 1},
                                           ProgressCase{"Level7To8WrapsScene", 7, 1, 0, 0, 2, 8, 0, 1},
                                           ProgressCase{"LoopHoldsLevel5", 5, 0, 1, 0, 2, 5, 0, 0},
                                           ProgressCase{"LoopAtLevel4StillMovesScene", 4, 0, 1, 0, 2, 4, 1, 1},
                                           ProgressCase{"LoopAtLevel0MovesScene", 0, 1, 1, 0, 2, 0, 0, 1},
                                           ProgressCase{"SceneLoopKeepsScene", 3, 1, 0, 1, 2, 4, 1, 0},
                                           ProgressCase{"OneSceneStaysButRaises", 3, 0, 0, 0, 1, 4, 0, 1},
                                           ProgressCase{"StoredSceneAboveCountWraps", 3, 5, 0, 0, 2, 4, 0, 1}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Stored values a hand-edited or foreign store may hold: every read and step stays inside an
// int (the level's + 1 is shown and reported), and a negative level reads as level 0.
struct StoredCase {
    const char* name;
    const char* key;
    int stored;
    // Null in rows that test the getter alone; otherwise a lambda without captures, which converts
    // to this plain function pointer.
    void (*step)(arena::Preferences&);
    const char* readKey;
    int want;  // read back through the preferences after the step
};

class StoredOutOfRange : public PreferencesTest, public ::testing::WithParamInterface<StoredCase> {};

// Any key other than the three named falls through to the score, so a row with a new key needs its
// own branch here.
int ReadBack(arena::Preferences& p, const std::string& key) {
    if (key == "level") return p.Level();
    if (key == "scene") return p.Scene();
    if (key == "theme") return p.Theme();
    return p.Score();
}

TEST_P(StoredOutOfRange, StaysInsideAnInt) {
    const StoredCase& c = GetParam();
    store.SetInt(c.key, c.stored);
    // With three themes, the step from kIntMax must land on 0 and not on a remainder: 2147483647 %
    // 3 is 1, so stepping by modulo would give 2.
    prefs->_ThemeAmount = 3;
    if (c.step != nullptr) c.step(*prefs);
    EXPECT_EQ(ReadBack(*prefs, c.readKey), c.want);
}

constexpr int kIntMax = 2147483647;

INSTANTIATE_TEST_SUITE_P(
    Table, StoredOutOfRange,
    ::testing::Values(
        StoredCase{"LevelAtIntMaxReadsOneBelow", "level", kIntMax, nullptr, "level", kIntMax - 1},
        StoredCase{"LevelAtIntMaxDoesNotWrap", "level", kIntMax, [](arena::Preferences& p) { p.IncrementLevel(); },
                   "level", kIntMax - 1},
        StoredCase{"NegativeLevelReadsZero", "level", -3, nullptr, "level", 0},
        StoredCase{"NegativeLevelAdvancesToOne", "level", -3, [](arena::Preferences& p) { p.IncrementLevel(); },
                   "level", 1},
        StoredCase{"SetLevelAtIntMaxIsKeptBelow", "level", 0, [](arena::Preferences& p) { p.SetLevel(kIntMax); },
                   "level", kIntMax - 1},
        StoredCase{"SceneAtIntMaxWraps", "scene", kIntMax, [](arena::Preferences& p) { p.NextScene(); }, "scene", 0},
        StoredCase{"ThemeAtIntMaxWraps", "theme", kIntMax, [](arena::Preferences& p) { p.NextTheme(); }, "theme", 0},
        StoredCase{"ScoreAtIntMaxSaturates", "score", kIntMax, [](arena::Preferences& p) { p.IncreaseScore(5); },
                   "score", kIntMax}),
    [](const ::testing::TestParamInfo<StoredCase>& c) { return std::string(c.param.name); });

// Scene 1 is accepted and 2 refused, while theme 1 is already out of range, so the bounds are the
// default scene and theme counts. A refused level must not create its key either.
TEST_F(PreferencesTest, OutOfRangeSettersAreIgnoredWithoutEvents) {
    prefs->SetLevel(-1);
    prefs->SetScene(2);
    prefs->SetTheme(1);
    EXPECT_EQ(levelEvents, 0);
    EXPECT_EQ(sceneEvents, 0);
    EXPECT_FALSE(store.HasKey("level"));
    prefs->SetTheme(0);
    EXPECT_EQ(prefs->Theme(), 0);
    prefs->SetScene(1);
    EXPECT_EQ(prefs->Scene(), 1);
    EXPECT_EQ(sceneEvents, 1);
}

TEST_F(PreferencesTest, TogglesAndScore) {
    prefs->ToggleUIVisibility();
    // The fallback of -1 is a value no toggle writes, so an absent key cannot pass for a stored 0.
    EXPECT_EQ(store.GetInt("ui", -1), 0);
    // A stored 7 counts as not visible, and the toggle writes a plain 1 instead of computing 1 - 7
    // = -6.
    store.SetInt("ui", 7);
    prefs->ToggleUIVisibility();
    EXPECT_EQ(store.GetInt("ui", -1), 1);
    prefs->ToggleVibrate();
    EXPECT_FALSE(prefs->Vibrate());
    prefs->IncreaseScore(50);
    // The score has no floor at zero: 0 + 50 - 80 gives -30.
    prefs->IncreaseScore(-80);
    EXPECT_EQ(prefs->Score(), -30);
}

}  // namespace
