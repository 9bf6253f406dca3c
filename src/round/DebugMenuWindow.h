#pragma once

#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
class Animator;
class Scene;
class Text;
class Toggle;
}  // namespace engine

namespace arena {

class Preferences;

/// The debug menu: an animated panel with steppers for theme, scene and level, the two loop
/// switches and the UI-visibility and vibration buttons. It edits copies of the stored values
/// and, when it closes, writes only what was touched; any write reloads the scene, so every
/// change takes effect in a fresh round.
///
/// The steppers read the number their text shows (1-based), not the edited fields. The panel's
/// animator shows it when enabled (its show clip ends by calling OnMenuAppeared) and hides it
/// when "Visible" turns false (its hide clip ends by calling OnMenuDisappeared); it should run
/// on real time, as the menu freezes the game while open.
class DebugMenuWindow : public engine::Component {
public:
    bool _PauseOnOpen = true;
    engine::Text* _ThemeText = nullptr;
    engine::Toggle* _ThemeLoopToggle = nullptr;
    engine::Text* _SceneText = nullptr;
    engine::Text* _LevelText = nullptr;
    engine::Toggle* _LevelLoopToggle = nullptr;

    DebugMenuWindow();
    void Awake();
    void OnEnable();

    /// The scene's menu, also while its panel is hidden (the way to reach it to open it).
    static DebugMenuWindow* InScene(const engine::Scene& scene);
    /// Shows the panel (a hidden menu's opener: the corner button, a key).
    void Open();
    /// Opens a hidden menu, closes an open one.
    void ToggleOpen();
    bool isOpen() const;

    void OnUIToggle();
    void OnVibrateToggle();
    void OnThemePlus();
    void OnThemeMinus();
    void OnThemeLoop();
    void OnScenePlus();
    void OnSceneMinus();
    void OnLevelPlus();
    void OnLevelMinus();
    void OnLevelLoop();
    void CloseMenu();
    void OnMenuAppeared();
    void OnMenuDisappeared();
    void ApplyChanges();

    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) {
        v("_PauseOnOpen", &DebugMenuWindow::_PauseOnOpen);
        v("_ThemeText", &DebugMenuWindow::_ThemeText);
        v("_ThemeLoopToggle", &DebugMenuWindow::_ThemeLoopToggle);
        v("_SceneText", &DebugMenuWindow::_SceneText);
        v("_LevelText", &DebugMenuWindow::_LevelText);
        v("_LevelLoopToggle", &DebugMenuWindow::_LevelLoopToggle);
    }
    template <class V> static void Operations(V& v) {
        v("Open", &DebugMenuWindow::Open);
        v("ToggleOpen", &DebugMenuWindow::ToggleOpen);
        v("OnUIToggle", &DebugMenuWindow::OnUIToggle);
        v("OnVibrateToggle", &DebugMenuWindow::OnVibrateToggle);
        v("OnThemePlus", &DebugMenuWindow::OnThemePlus);
        v("OnThemeMinus", &DebugMenuWindow::OnThemeMinus);
        v("OnThemeLoop", &DebugMenuWindow::OnThemeLoop);
        v("OnScenePlus", &DebugMenuWindow::OnScenePlus);
        v("OnSceneMinus", &DebugMenuWindow::OnSceneMinus);
        v("OnLevelPlus", &DebugMenuWindow::OnLevelPlus);
        v("OnLevelMinus", &DebugMenuWindow::OnLevelMinus);
        v("OnLevelLoop", &DebugMenuWindow::OnLevelLoop);
        v("CloseMenu", &DebugMenuWindow::CloseMenu);
        v("OnMenuAppeared", &DebugMenuWindow::OnMenuAppeared);
        v("OnMenuDisappeared", &DebugMenuWindow::OnMenuDisappeared);
    }

private:
    /// The integer a stepper's text shows; false (and a log line) when it holds none.
    static bool ShownNumber(const engine::Text* text, const char* stepper, int& n);
    /// Plus of a bounded stepper: marks it touched; moves on unless at the last of `count`.
    static void StepUp(engine::Text* text, const char* stepper, int count, bool& dirty, int& value);
    /// Minus of a stepper: marks it touched; moves back unless at the first.
    static void StepDown(engine::Text* text, const char* stepper, bool& dirty, int& value);

    Preferences* _prefs = nullptr;
    engine::Animator* _animator = nullptr;
    int _visibleHash;
    bool _requiresSceneRestart = false;
    bool _dirtyUI = false;
    bool _dirtyVibrate = false;
    bool _dirtyTheme = false;
    bool _dirtyThemeLoop = false;
    int _theme = 0;
    bool _themeLoop = false;
    int _themesAmt = 0;
    bool _dirtyScene = false;
    int _scene = 0;
    int _scenesAmt = 0;
    bool _dirtyLevel = false;
    bool _dirtyLevelLoop = false;
    int _level = 0;
    bool _levelLoop = false;
};

}  // namespace arena
