/*
 * Drives a marker on a progress bar, a level number and a kill count. The bar measures the
 * marker's end positions in Awake, and a routine begun in Start then polls GetProgress and places
 * the marker between them. The level is written once in Start, the kills again at each kill event.
 */
#include "hud/Counters.h"

#include <charconv>

#include "characters/CharacterController.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "round/GameManager.h"
#include "round/Preferences.h"

namespace arena {
namespace {

void ShowInt(engine::Text* text, int value) {
    if (text == nullptr) return;
    // The longest 32-bit int, -2147483648, takes 11 characters, so the buffer suffices. No
    // terminator is written, hence the explicit length.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    text->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

engine::RectTransform* RectOf(engine::Image* image) {
    return image != nullptr ? image->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

void ProgressBar::Awake() { CalcXStartEnd(); }

void ProgressBar::CalcXStartEnd() {
    engine::RectTransform* marker = RectOf(_playerImg);
    engine::RectTransform* bar = RectOf(_barImg);
    if (marker == nullptr || bar == nullptr) return;
    // Half widths keep the marker inside the bar: widths 40 and 400 with the bar at x 0 give a
    // start of -180 and an end of 180.
    const float pw = marker->sizeDelta().x * 0.5f;
    const float bw = bar->sizeDelta().x * 0.5f;
    const float bx = bar->transform().localPosition().x;
    _xPlayerStart = pw + (bx - bw);
    _xPlayerEnd = bw + bx - pw;
}

void ProgressBar::Start() { StartRoutine(UpdateProgress()); }

engine::Routine ProgressBar::UpdateProgress() {
    while (true) {
        const float progress = GetProgress();
        SetProgress(progress);
        // Tested after the marker is placed, so a full bar is shown before polling ends.
        if (progress >= 1.0f && _stopWhenMax) {
            StopAllRoutines();
            co_return;
        }
        co_await engine::WaitSeconds{_updateInterval};
    }
}

void ProgressBar::SetProgress(float p) {
    if (_playerImg == nullptr) return;
    const float t = FixProgress(p);
    engine::Transform& marker = _playerImg->transform();
    core::Vec3 local = marker.localPosition();
    // With ends -180 and 180, t = 0.25 gives x = -90.
    local.x = _xPlayerStart + (_xPlayerEnd - _xPlayerStart) * t;
    marker.SetLocalPosition(local);
}

void LevelCounter::Start() {
    _text = GetComponent<engine::Text>();
    const Preferences* prefs = Preferences::Instance();
    // Level 0 and missing preferences both show 1.
    ShowInt(_text, (prefs != nullptr ? prefs->Level() : 0) + 1);
}

void KillsCounter::Awake() {
    _subscription = CharacterController::OnPlayerKilledEnemy.Subscribe([this] { OnPlayerKilledEnemy(); }, this);
    _text = GetComponent<engine::Text>();
}

void KillsCounter::Start() {
    if (GameManager* gm = GameManager::Instance(); gm != nullptr && gm->_Player != nullptr) {
        _player = gm->_Player->GetComponent<CharacterController>();
    }
    // Writes the first number without waiting for a kill.
    OnPlayerKilledEnemy();
}

void KillsCounter::OnDestroy() { CharacterController::OnPlayerKilledEnemy.Unsubscribe(_subscription); }

void KillsCounter::OnPlayerKilledEnemy() { ShowInt(_text, _player != nullptr ? _player->_Victims : 0); }

}  // namespace arena
