#pragma once

#include <string>
#include <vector>

#include "core/Event.h"
#include "engine/Component.h"

namespace core {
class KeyValueStore;
}

namespace arena {

/// The player's progress and settings, kept in the runtime's integer key-value store.
///
/// Holds no values of its own: every read goes to the store, so every scene and component sees
/// the same values. Each change raises the static event named after it, after the write.
class Preferences : public engine::Component {
public:
    static Preferences* Instance();
    /// Every key the preferences keep in the store (recordings take a snapshot of them).
    static std::vector<std::string> StoredKeys();

    static inline core::Event OnLevelChange;
    static inline core::Event OnLevelLoopChange;
    int _ThemeAmount = 1;
    static inline core::Event OnThemeChange;
    static inline core::Event OnThemeLoopChange;
    int _ScenesAmount = 2;
    static inline core::Event OnSceneChange;
    static inline core::Event OnScoreChange;
    static inline core::Event OnUIVisibilityChange;
    int _CameraAnglesAmount = 1;
    static inline core::Event OnCameraAngleChange;
    static inline core::Event OnVibrateChange;

    /// The highest level stored and read: the level shown (level + 1) must still be an int.
    static constexpr int kMaxLevel = 2147483646;
    int Level() const;
    bool LevelLoop() const;
    /// Advances the level unless the loop holds it; every level that is a multiple of 4 moves
    /// the scene on.
    void IncrementLevel();
    void SetLevel(int level);
    void SetLevelLoop(bool loop);
    int Theme() const;
    bool ThemeLoop() const;
    void NextTheme();
    void SetTheme(int idx);
    void SetThemeLoop(bool loop);
    bool SceneLoop() const;
    int Scene() const;
    void SetScene(int number);
    void NextScene();
    int Score() const;
    void IncreaseScore(int increaseAmount);
    bool UIVisible() const;
    void ToggleUIVisibility();
    int CameraAngle() const;
    void SetCameraAngle(int idx);
    bool Vibrate() const;
    void ToggleVibrate();

    template <class V> static void Fields(V& v) {
        v("_ThemeAmount", &Preferences::_ThemeAmount);
        v("_ScenesAmount", &Preferences::_ScenesAmount);
        v("_CameraAnglesAmount", &Preferences::_CameraAnglesAmount);
    }

private:
    static core::KeyValueStore& Store();
    int Get(const std::string& key, int fallback) const;
    void Set(const std::string& key, int value);

    const std::string _levelStr = "level";
    const std::string _levelLoopStr = "lvlLoop";
    const std::string _themeStr = "theme";
    const std::string _themeLoopStr = "themeLoop";
    const std::string _sceneStr = "scene";
    const std::string _sceneLoopStr = "sceneLoop";
    const std::string _scoreStr = "score";
    const std::string _uiString = "ui";
    const std::string _cameraAngleStr = "camAngle";
    const std::string _vibrateString = "vibr";
};

}  // namespace arena
