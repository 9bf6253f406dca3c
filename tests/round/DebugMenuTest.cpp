/*
 * Drives the debug menu by calling its button handlers directly, then checks the texts it shows,
 * the values in the store and the writes made on the way. A stepper press changes the shown text,
 * and closing the menu stores the values that were touched; the shown number is one above the
 * stored one. The recorder listens to the gameplay events, which reveals a needless or repeated
 * write that the stored values alone would not.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameplayEvents.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "round/DebugMenuWindow.h"
#include "round/Preferences.h"
#include "round/UIManager.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"

namespace {

// Records the keys of the settings writes and the kinds of the other gameplay events.
struct Recorder : engine::GameplayEvents::Listener {
    // Registered for exactly its own lifetime: the destructor has to take it off the list again,
    // or later events would reach a dead object.
    Recorder() { engine::GameplayEvents::AddListener(*this); }
    ~Recorder() override { engine::GameplayEvents::RemoveListener(*this); }
    void OnGameplayEvent(std::string_view kind, std::span<const engine::GameplayField> fields) override {
        if (kind == "store") {
            // The first field of a "store" event holds the key; the value written is checked
            // through the store instead.
            writes.emplace_back(fields[0].textValue);
        } else {
            events.emplace_back(kind);
        }
    }
    std::vector<std::string> writes;
    std::vector<std::string> events;
};

// The menu without animations (its close hides it at once), with three themes and four scenes.
class DebugMenu : public testing_support::GameFixture {
protected:
    void SetUp() override {
        Load([this](engine::Scene& s) {
            prefs = &s.CreateObject("Prefs").AddComponent<arena::Preferences>();
            // The amounts bound the steppers: three themes are stored as 0 to 2 and shown as 1 to
            // 3, and four scenes as 0 to 3 and shown as 1 to 4.
            prefs->_ThemeAmount = 3;
            prefs->_ScenesAmount = 4;
            engine::GameObject& panel = s.CreateObject("Menu");
            menu = &panel.AddComponent<arena::DebugMenuWindow>();
            menu->_ThemeText = &s.CreateObject("Theme", &panel).AddComponent<engine::Text>();
            menu->_SceneText = &s.CreateObject("Scene", &panel).AddComponent<engine::Text>();
            menu->_LevelText = &s.CreateObject("Level", &panel).AddComponent<engine::Text>();
            menu->_ThemeLoopToggle = &s.CreateObject("ThemeLoop", &panel).AddComponent<engine::Toggle>();
            menu->_LevelLoopToggle = &s.CreateObject("LevelLoop", &panel).AddComponent<engine::Toggle>();
            // The panel is hidden before the first frame, so the menu starts out closed until a
            // test opens it.
            panel.SetActive(false);
            for (const char* name : {"Timer", "Board"}) {
                hud.push_back(&s.CreateObject(name));
            }
            s.CreateObject("UI").AddComponent<arena::UIManager>()._ToggleableUI = hud;
        });
        driver.Frame();
    }
    void Open() {
        menu->Open();
        // Called by hand, since there is no show animation here whose end could call it.
        menu->OnMenuAppeared();  // the end of the show animation
    }
    arena::Preferences* prefs = nullptr;
    arena::DebugMenuWindow* menu = nullptr;
    std::vector<engine::GameObject*> hud;
    // Being a member, it listens before SetUp runs, so a write made while the scene loads would be
    // recorded too.
    Recorder recorder;
};

TEST_F(DebugMenu, OpenAndCloseWithoutChangesWritesNothingAndUnfreezes) {
    // Set directly on the store, which is not recorded as a write: the list is still expected to
    // be empty at the end.
    store.SetInt("level", 4);
    engine::Time::SetTimeScale(0.0f);  // behind the intro
    Open();
    EXPECT_EQ(menu->_LevelText->text(), "5");
    EXPECT_EQ(menu->_ThemeText->text(), "1");
    EXPECT_EQ(menu->_SceneText->text(), "1");
    menu->CloseMenu();
    EXPECT_TRUE(recorder.writes.empty());
    // Closing sets the scale to 1 even though it was 0 when the menu opened.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(menu->gameObject().activeSelf());
}

struct StepperCase {
    const char* name;
    std::function<void(arena::DebugMenuWindow&)> presses;
    // Picks the setting to prepare and check, and also which of the three texts is compared.
    const char* key;
    int stored;      // before opening
    int wantStored;  // after closing
    const char* wantShown;
};

class DebugMenuSteppers : public DebugMenu, public ::testing::WithParamInterface<StepperCase> {};

TEST_P(DebugMenuSteppers, CloseStoresWhatTheStepperShows) {
    const StepperCase& c = GetParam();
    store.SetInt(c.key, c.stored);
    Open();
    c.presses(*menu);
    const std::string key = c.key;
    const engine::Text* shown = key == "theme"   ? menu->_ThemeText
                                : key == "scene" ? menu->_SceneText
                                                 : menu->_LevelText;
    EXPECT_EQ(shown->text(), c.wantShown);
    menu->CloseMenu();
    EXPECT_EQ(store.GetInt(c.key, -1), c.wantStored);
    // However many presses a case makes, closing writes its key once and no other key.
    EXPECT_EQ(recorder.writes, std::vector<std::string>{c.key}) << "one touched value, one write";
}

// A press marks a value as touched even when it cannot move: minus at the first theme still shows
// 1 and still writes 0. Level plus from a stored 6 goes from a shown 7 to 8 and stores 7.
INSTANTIATE_TEST_SUITE_P(Cases, DebugMenuSteppers,
                         ::testing::Values(StepperCase{"ThemeMinusAtTheFirstMarksItTouched",
                                                       [](auto& m) { m.OnThemeMinus(); }, "theme", 0, 0, "1"},
                                           StepperCase{"ThemePlusStopsAtTheLast",
                                                       [](auto& m) {
                                                           // Starts at a shown 1 and goes to 2, then 3; the
                                                           // third press stays at 3, the last theme, which is
                                                           // stored as 2.
                                                           m.OnThemePlus();
                                                           m.OnThemePlus();
                                                           m.OnThemePlus();
                                                       },
                                                       "theme", 0, 2, "3"},
                                           StepperCase{"SceneMinusThenPlus",
                                                       [](auto& m) {
                                                           // Stored 3 is shown as 4; two presses down and one
                                                           // up go over 3 and 2 back to 3, stored as 2.
                                                           m.OnSceneMinus();
                                                           m.OnSceneMinus();
                                                           m.OnScenePlus();
                                                       },
                                                       "scene", 3, 2, "3"},
                                           StepperCase{"LevelPlusFromShownSevenStoresSeven",
                                                       [](auto& m) { m.OnLevelPlus(); }, "level", 6, 7, "8"},
                                           StepperCase{"LevelMinusAtTheFirst", [](auto& m) { m.OnLevelMinus(); },
                                                       "level", 0, 0, "1"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(DebugMenu, LevelLoopIsStoredBeforeTheLevel) {
    Open();
    menu->_LevelLoopToggle->SetIsOn(true);  // the switch's change calls the menu in the scene
    // This scene connects no handler to the switch, so the call is made by hand once the switch
    // has its new state.
    menu->OnLevelLoop();
    menu->OnLevelPlus();
    menu->CloseMenu();
    // The comparison covers the order as well as the keys. The level starts at a shown 1, so one
    // press shows 2 and stores 1.
    EXPECT_EQ(recorder.writes, (std::vector<std::string>{"lvlLoop", "level"}));
    EXPECT_TRUE(prefs->LevelLoop());
    EXPECT_EQ(prefs->Level(), 1);
}

TEST_F(DebugMenu, UIButtonHidesEveryListedObjectAtOnce) {
    Open();
    menu->OnUIToggle();
    EXPECT_FALSE(prefs->UIVisible());
    // Unlike the steppers, this button writes right away: the menu has not been closed yet.
    EXPECT_EQ(recorder.writes, std::vector<std::string>{"ui"});
    for (const engine::GameObject* o : hud) EXPECT_FALSE(o->activeSelf()) << o->name();
    Open();
    menu->OnUIToggle();
    for (const engine::GameObject* o : hud) EXPECT_TRUE(o->activeSelf()) << o->name();
}

TEST_F(DebugMenu, StoredHiddenUIIsAppliedBeforeTheFirstFrame) {
    // Stored before the load, so the new scene finds the hidden state when it comes up.
    store.SetInt("ui", 0);
    Load([this](engine::Scene& s) {
        s.CreateObject("Prefs").AddComponent<arena::Preferences>();
        // The list is filled anew, so the check looks at the Timer of this scene and not at the
        // one from SetUp.
        hud = {&s.CreateObject("Timer")};
        s.CreateObject("UI").AddComponent<arena::UIManager>()._ToggleableUI = hud;
    });
    driver.Frame();
    EXPECT_FALSE(hud[0]->activeSelf());
}

TEST_F(DebugMenu, StepperTextThatIsNoNumberIsLoggedAndTheMenuStaysUsable) {
    EnableLogForCapture();
    testing_support::LogCapture log;
    Open();
    // The stepper counts from the text it shows, so a text that cannot be read as a number makes
    // the press fail: it logs an error and leaves the level untouched, while the theme can still
    // be changed and stored.
    menu->_LevelText->SetText("seven");
    menu->OnLevelPlus();
    EXPECT_EQ(log.Count(core::LogLevel::Error, "not a whole number"), 1);
    menu->OnThemePlus();
    menu->CloseMenu();
    EXPECT_EQ(store.GetInt("theme", -1), 1);
    // The default of -1 comes back only if the key was never written; a stored level would be 0 or
    // more.
    EXPECT_EQ(store.GetInt("level", -1), -1) << "the failed press touched nothing";
}

}  // namespace
