/*
 * Reads and writes the player's progress and settings in the shared integer store. Getters go
 * through Get with a default for missing keys. Setters check or limit the value, write it through
 * Set, which also reports it as a gameplay event, and then raise their change event, so a listener
 * that reads back sees the new value.
 */
#include "round/Preferences.h"

#include <algorithm>
#include <climits>

#include "core/KeyValueStore.h"
#include "core/Log.h"
#include "core/Services.h"
#include "engine/GameplayEvents.h"
#include "engine/Instance.h"

namespace arena {

Preferences* Preferences::Instance() { return engine::Instance<Preferences>::Get(); }

// A new key has to be added to this list as well, or snapshots will miss it.
std::vector<std::string> Preferences::StoredKeys() {
    const Preferences p;  // the key names are its constant fields
    return {p._levelStr,     p._levelLoopStr, p._themeStr, p._themeLoopStr,   p._sceneStr,
            p._sceneLoopStr, p._scoreStr,     p._uiString, p._cameraAngleStr, p._vibrateString};
}

core::KeyValueStore& Preferences::Store() { return core::Services::Store(); }

int Preferences::Get(const std::string& key, int fallback) const { return Store().GetInt(key, fallback); }

void Preferences::Set(const std::string& key, int value) {
    Store().SetInt(key, value);
    engine::GameplayEvents::Report("store", {{"key", std::string_view(key)}, {"value", value}});
}

int Preferences::Level() const {
    // A stored level outside 0..kMaxLevel (a hand-edited store) reads as its nearest bound, so
    // that everyone's level + 1 (the shown level, the analytics name) stays an int.
    return std::clamp(Get(_levelStr, 0), 0, kMaxLevel);
}
// Flags are stored as 1 or 0; a missing key or another number reads as false.
bool Preferences::LevelLoop() const { return Get(_levelLoopStr, 0) == 1; }

void Preferences::IncrementLevel() {
    // At the cap, 2147483646 + 1 still fits an int and min brings it back down.
    if (!LevelLoop()) Set(_levelStr, std::min(Level() + 1, kMaxLevel));
    OnLevelChange.Raise();
    const int level = Level();
    // The low two bits are zero for multiples of 4: going from 3 to 4 moves the scene on, going
    // from 4 to 5 does not.
    if ((level & 3) == 0) NextScene();
    std::string line = "new level = ";
    line += std::to_string(level);
    core::Log::Info(line);
}

void Preferences::SetLevel(int level) {
    // A negative level is ignored without a write or an event, while one above the cap is stored
    // as the cap.
    if (level < 0) return;
    Set(_levelStr, std::min(level, kMaxLevel));
    OnLevelChange.Raise();
}

void Preferences::SetLevelLoop(bool loop) {
    Set(_levelLoopStr, loop ? 1 : 0);
    OnLevelLoopChange.Raise();
}

int Preferences::Theme() const { return Get(_themeStr, 0); }
bool Preferences::ThemeLoop() const { return Get(_themeLoopStr, 0) == 1; }

void Preferences::NextTheme() {
    // With the loop on, the theme stays pinned and no event is raised.
    if (ThemeLoop()) return;
    const int stored = Theme();
    const int t = stored >= _ThemeAmount - 1 ? 0 : stored + 1;  // stored + 1 >= _ThemeAmount, without overflow
    Set(_themeStr, t);
    OnThemeChange.Raise();
}

void Preferences::SetTheme(int idx) {
    if (idx < 0 || idx >= _ThemeAmount) return;
    Set(_themeStr, idx);
    OnThemeChange.Raise();
}

void Preferences::SetThemeLoop(bool loop) {
    Set(_themeLoopStr, loop ? 1 : 0);
    OnThemeLoopChange.Raise();
}

bool Preferences::SceneLoop() const { return Get(_sceneLoopStr, 0) == 1; }
int Preferences::Scene() const { return Get(_sceneStr, 0); }

void Preferences::SetScene(int number) {
    // Numbers outside 0 to _ScenesAmount - 1 are dropped, so this setter cannot store one beyond
    // the configured count.
    if (number < 0 || number >= _ScenesAmount) return;
    Set(_sceneStr, number);
    OnSceneChange.Raise();
}

void Preferences::NextScene() {
    if (SceneLoop()) return;
    const int stored = Scene();
    // With two scenes the number goes 0, 1, 0. LoadSceneAsync in GameManager picks it up at the
    // next load.
    const int s = stored >= _ScenesAmount - 1 ? 0 : stored + 1;  // stored + 1 >= _ScenesAmount, without overflow
    Set(_sceneStr, s);
    OnSceneChange.Raise();
}

int Preferences::Score() const { return Get(_scoreStr, 0); }

void Preferences::IncreaseScore(int increaseAmount) {
    // Saturate instead of overflowing a 32-bit int (undefined behaviour, and a score that flips sign).
    const long long sum = static_cast<long long>(Score()) + increaseAmount;
    // The lower bound matters when a negative amount is passed in.
    Set(_scoreStr, static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
    OnScoreChange.Raise();
}

// The default is 1, so the UI shows until it is first switched off.
bool Preferences::UIVisible() const { return Get(_uiString, 1) == 1; }

void Preferences::ToggleUIVisibility() {
    Set(_uiString, UIVisible() ? 0 : 1);
    OnUIVisibilityChange.Raise();
}

int Preferences::CameraAngle() const { return Get(_cameraAngleStr, 0); }

void Preferences::SetCameraAngle(int idx) {
    if (idx < 0 || idx >= _CameraAnglesAmount) return;
    Set(_cameraAngleStr, idx);
    OnCameraAngleChange.Raise();
}

bool Preferences::Vibrate() const { return Get(_vibrateString, 1) == 1; }

void Preferences::ToggleVibrate() {
    // The toggle flips the value as read: a missing key counts as on, so the first call stores 0.
    Set(_vibrateString, Vibrate() ? 0 : 1);
    OnVibrateChange.Raise();
}

}  // namespace arena
