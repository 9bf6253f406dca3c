/*
 * Moves a marker along a bar to show the player's progress. Awake works out the marker's two end
 * positions, then Start finds the player and launches a routine that keeps turning points into a
 * fraction and the fraction into an x position.
 */
#include "hud/ProgressBar.h"

#include "characters/CharacterController.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "round/GameManager.h"

namespace arena {
namespace {

engine::RectTransform* RectOf(engine::Image* image) {
    return image != nullptr ? image->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

void ProgressBar::Awake() { CalcXStartEnd(); }

void ProgressBar::CalcXStartEnd() {
    engine::RectTransform* marker = RectOf(_playerImg);
    engine::RectTransform* bar = RectOf(_barImg);
    if (marker == nullptr || bar == nullptr) return;
    const float pw = marker->sizeDelta().x * 0.5f;
    const float bw = bar->sizeDelta().x * 0.5f;
    const float bx = bar->transform().localPosition().x;
    // The half widths keep the marker's edges inside the bar: a bar 200 wide at x 0 and a marker
    // 20 wide give -90 here and 90 for the end.
    _xPlayerStart = pw + (bx - bw);
    _xPlayerEnd = bw + bx - pw;
}

void ProgressBar::Start() {
    if (GameManager* gm = GameManager::Instance(); gm != nullptr && gm->_Player != nullptr) {
        _player = gm->_Player->GetComponent<CharacterController>();
    }
    StartRoutine(UpdateProgress());
}

float ProgressBar::GetProgress() const {
    if (_player == nullptr) return 0.0f;
    const int threshold = _player->PointsForLevel(_player->_Level);
    // A threshold of 0 or less counts as no progress, which also avoids dividing by zero.
    return threshold > 0 ? static_cast<float>(_player->_Points) / static_cast<float>(threshold) : 0.0f;
}

engine::Routine ProgressBar::UpdateProgress() {
    while (true) {
        const float progress = GetProgress();
        SetProgress(progress);
        // Tested after SetProgress, so the marker already stands at the bar's end when the loop
        // stops.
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
    // Only x changes; between -90 and 90, a progress of 0.25 gives -90 + 180 * 0.25 = -45.
    local.x = _xPlayerStart + (_xPlayerEnd - _xPlayerStart) * t;
    marker.SetLocalPosition(local);
}

}  // namespace arena
