/*
 * Edits the stored theme, scene, level and switches through a panel, keeping each change in a
 * field with a dirty flag until the menu closes. OnEnable clears the flags and shows the stored
 * values; the button handlers then set a flag and, where there is one, a new value. CloseMenu has
 * ApplyChanges write the flagged values to Preferences and ask GameManager for a restart, then
 * hides the panel. Stored values count from 0 and the texts from 1, so the steppers convert
 * between the two.
 */
#include "round/DebugMenuWindow.h"

#include <charconv>
#include <string>

#include "core/Log.h"
#include "engine/GameplayEvents.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "hud/TextNumber.h"
#include "round/GameManager.h"
#include "round/Preferences.h"

namespace arena {

// Hashed here and not in Awake, so Validate can use it on a component that has not woken.
DebugMenuWindow::DebugMenuWindow() : _visibleHash(engine::Animator::StringToHash("Visible")) {}

void DebugMenuWindow::Awake() {
    _prefs = Preferences::Instance();
    _animator = GetComponent<engine::Animator>();
}

void DebugMenuWindow::OnEnable() {
    // Tries again in case Awake found no Preferences. If there are still none, the panel keeps its
    // old texts and no opening is reported.
    if (_prefs == nullptr) _prefs = Preferences::Instance();
    _dirtyUI = _dirtyVibrate = _dirtyTheme = _dirtyThemeLoop = false;
    _dirtyScene = _dirtyLevel = _dirtyLevelLoop = false;
    if (_prefs == nullptr) return;
    _themesAmt = _prefs->_ThemeAmount;
    ShowInteger(_ThemeText, _prefs->Theme() + 1);
    // Set without notifying, so that filling in the switch does not run OnThemeLoop and mark it as
    // touched.
    if (_ThemeLoopToggle != nullptr) _ThemeLoopToggle->SetIsOnWithoutNotify(_prefs->ThemeLoop());
    _scenesAmt = _prefs->_ScenesAmount;
    ShowInteger(_SceneText, _prefs->Scene() + 1);
    ShowInteger(_LevelText, _prefs->Level() + 1);
    if (_LevelLoopToggle != nullptr) _LevelLoopToggle->SetIsOnWithoutNotify(_prefs->LevelLoop());
    engine::GameplayEvents::Report("menu", {{"op", "open"}});
}

DebugMenuWindow* DebugMenuWindow::InScene(const engine::Scene& scene) {
    // The flag includes inactive objects; a hidden menu's object is inactive.
    return scene.FindObjectOfType<DebugMenuWindow>(true);
}

void DebugMenuWindow::Open() { gameObject().SetActive(true); }

void DebugMenuWindow::ToggleOpen() {
    if (isOpen()) {
        CloseMenu();
    } else {
        Open();
    }
}

bool DebugMenuWindow::isOpen() const {
    // A closing panel (hide animation running) counts as closed.
    return gameObject().activeInHierarchy() && (_animator == nullptr || _animator->GetBool(_visibleHash));
}

bool DebugMenuWindow::ShownNumber(const engine::Text* text, const char* stepper, int& n) {
    if (text == nullptr) {
        core::Log::Error(std::string("Debug menu: the ") + stepper + " stepper has no text");
        return false;
    }
    // The whole text must be a number: "12" passes, while "12a" and an empty text fail. On failure
    // `n` may already hold the leading digits, so callers leave before using it or setting a dirty
    // flag.
    const std::string& s = text->text();
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (error != std::errc{} || end != s.data() + s.size()) {
        core::Log::Error(std::string("Debug menu: the ") + stepper + " stepper shows '" + s +
                         "', not a whole number; the press is ignored");
        return false;
    }
    return true;
}

// `n` is the number shown, `value` the stored index. With a count of 5, a text of 3 gives value 3
// and shows 4; a text of 5 fails 4 < 4, so value stays 4 and the text is unchanged, though the
// stepper still counts as touched.
void DebugMenuWindow::StepUp(engine::Text* text, const char* stepper, int count, bool& dirty, int& value) {
    int n = 0;
    if (!ShownNumber(text, stepper, n)) return;
    dirty = true;
    value = n - 1;
    if (n - 1 < count - 1) {
        value = n;
        ShowInteger(text, n + 1);
    }
}

// A text of 3 gives value 1 and shows 2. A text of 1 gives value 0 and stays as it is, so the
// index never drops below 0 from there.
void DebugMenuWindow::StepDown(engine::Text* text, const char* stepper, bool& dirty, int& value) {
    int n = 0;
    if (!ShownNumber(text, stepper, n)) return;
    dirty = true;
    value = n - 1;
    if (n != 1) {
        value = n - 2;
        ShowInteger(text, n - 1);
    }
}

void DebugMenuWindow::OnThemePlus() { StepUp(_ThemeText, "theme", _themesAmt, _dirtyTheme, _theme); }
void DebugMenuWindow::OnThemeMinus() { StepDown(_ThemeText, "theme", _dirtyTheme, _theme); }
void DebugMenuWindow::OnScenePlus() { StepUp(_SceneText, "scene", _scenesAmt, _dirtyScene, _scene); }
void DebugMenuWindow::OnSceneMinus() { StepDown(_SceneText, "scene", _dirtyScene, _scene); }

// Unlike theme and scene, levels have no upper bound here. A text of 7 stores index 7, which is
// level 8 as shown.
void DebugMenuWindow::OnLevelPlus() {
    int n = 0;
    if (!ShownNumber(_LevelText, "level", n)) return;
    _dirtyLevel = true;
    _level = n;
    ShowInteger(_LevelText, n + 1);
}

void DebugMenuWindow::OnLevelMinus() { StepDown(_LevelText, "level", _dirtyLevel, _level); }

void DebugMenuWindow::OnThemeLoop() {
    _dirtyThemeLoop = true;
    _themeLoop = _ThemeLoopToggle != nullptr && _ThemeLoopToggle->isOn();
}

void DebugMenuWindow::OnLevelLoop() {
    _dirtyLevelLoop = true;
    _levelLoop = _LevelLoopToggle != nullptr && _LevelLoopToggle->isOn();
}

// Only marks the request; the stored setting is flipped in ApplyChanges, which CloseMenu runs at
// once.
void DebugMenuWindow::OnUIToggle() {
    _dirtyUI = true;
    CloseMenu();
}

void DebugMenuWindow::OnVibrateToggle() {
    _dirtyVibrate = true;
    CloseMenu();
}

void DebugMenuWindow::CloseMenu() {
    // Applied before the hide animation starts, so the changes do not depend on its closing event.
    ApplyChanges();
    if (_animator != nullptr) {
        _animator->SetBool(_visibleHash, false);
    } else {
        OnMenuDisappeared();  // no hide animation to wait for
    }
}

void DebugMenuWindow::ApplyChanges() {
    int applied = 0;
    // Writes one touched value and counts it for the report. Without Preferences nothing is
    // written, and any write calls for a restart.
    auto apply = [&](bool dirty, auto&& write) {
        if (!dirty || _prefs == nullptr) return;
        write();
        ++applied;
        _requiresSceneRestart = true;
    };
    apply(_dirtyUI, [&] { _prefs->ToggleUIVisibility(); });
    apply(_dirtyVibrate, [&] { _prefs->ToggleVibrate(); });
    apply(_dirtyTheme, [&] { _prefs->SetTheme(_theme); });
    apply(_dirtyThemeLoop, [&] { _prefs->SetThemeLoop(_themeLoop); });
    apply(_dirtyScene, [&] { _prefs->SetScene(_scene); });
    apply(_dirtyLevelLoop, [&] { _prefs->SetLevelLoop(_levelLoop); });
    apply(_dirtyLevel, [&] { _prefs->SetLevel(_level); });
    // The flags are spent: a second close of the same opening writes nothing again.
    _dirtyUI = _dirtyVibrate = _dirtyTheme = _dirtyThemeLoop = false;
    _dirtyScene = _dirtyLevel = _dirtyLevelLoop = false;
    engine::GameplayEvents::Report("menu", {{"op", "close"}, {"applied", applied}, {"restart", _requiresSceneRestart}});
    // Time runs again from here, before the restart and before the hide animation has ended.
    if (_PauseOnOpen) engine::Time::SetTimeScale(1.0f);
    if (_requiresSceneRestart) {
        // Without a GameManager the values are still stored, but the scene is not reloaded.
        if (GameManager* gm = GameManager::Instance()) gm->RestartScene();
    }
}

// The freeze waits for the end of the show animation, so the game runs on while the panel appears.
void DebugMenuWindow::OnMenuAppeared() {
    if (_PauseOnOpen) engine::Time::SetTimeScale(0.0f);
}

void DebugMenuWindow::OnMenuDisappeared() { gameObject().SetActive(false); }

void DebugMenuWindow::Validate(engine::ValidationContext& check) const {
    if (_ThemeText == nullptr) check.FieldProblem("_ThemeText", "needs the theme stepper's text");
    if (_SceneText == nullptr) check.FieldProblem("_SceneText", "needs the scene stepper's text");
    if (_LevelText == nullptr) check.FieldProblem("_LevelText", "needs the level stepper's text");
    if (_ThemeLoopToggle == nullptr) check.FieldProblem("_ThemeLoopToggle", "needs the theme loop switch");
    if (_LevelLoopToggle == nullptr) check.FieldProblem("_LevelLoopToggle", "needs the level loop switch");
    // Looked up afresh because _animator is set only in Awake.
    const engine::Animator* animator = GetComponent<engine::Animator>();
    if (animator == nullptr || !animator->controller) {
        check.Problem("needs an Animator with the show and hide animations (bool \"Visible\")");
    } else if (!animator->HasParameter(_visibleHash)) {
        check.Problem("the Animator's controller has no parameter \"Visible\"");
    }
}

}  // namespace arena
