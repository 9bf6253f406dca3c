/*
 * Turns a one-finger drag or the stick into start, continue and complete calls on `_Player`. Each
 * LateUpdate serves one source: touches go before the stick, and a stick move under way is closed
 * before the touch is read. Both sources send an angle in degrees and a magnitude from 0 to 1.
 */
#include "characters/TouchDragController.h"

#include <algorithm>
#include <cmath>

#include "characters/CharacterController.h"
#include "core/Angles.h"
#include "engine/Instance.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace arena {

TouchDragController* TouchDragController::Instance() { return engine::Instance<TouchDragController>::Get(); }

void TouchDragController::Start() {
    // The height is read once here, so a later resize does not change the drag length.
    _maxDragScreenHeightPixels = _MaxDragScreenHeightPercent * static_cast<float>(engine::Screen::height());
}

// The result runs from -180 to 180: (0, -1) gives -90, and a zero vector gives 0.
float TouchDragController::DragAngleDegrees0180(core::Vec2 v) { return std::atan2(v.y, v.x) * core::kRadToDeg; }

float TouchDragController::DragAngleRadians(core::Vec2 v) { return std::atan2(v.y, v.x); }

float TouchDragController::DragMagnitudeNormalized(core::Vec2 v) const {
    // Avoids a division by zero when no drag length is set: a drag of any length then counts as
    // full.
    if (_maxDragScreenHeightPixels <= 0.0f) return v.SqrLength() > 0.0f ? 1.0f : 0.0f;
    return std::clamp(v.Length() / _maxDragScreenHeightPixels, 0.0f, 1.0f);
}

void TouchDragController::LateUpdate() {
    if (engine::Input::touchCount() == 0) {
        SteerByStick();
        return;
    }
    if (_stickMoving) EndStickMove();
    if (engine::Input::touchCount() != 1) return;
    const engine::Touch& touch = engine::Input::GetTouch(0);
    const bool began = touch.phase == engine::TouchPhase::Began;
    if (began) {
        _touchOverUI = false;
    } else if (_touchOverUI) {
        return;
    }
    _currTouchPos = touch.position;
    if (began) {
        _initTouchPos = _currTouchPos;
        OnTouchStarted();
    }
    OnTouchContinues();
    // The release frame sends its last position before the move is completed.
    if (touch.phase == engine::TouchPhase::Ended) OnTouchCompleted();
}

void TouchDragController::SteerByStick() {
    const core::Vec2 stick = engine::Input::stick();
    const bool held = stick.SqrLength() > 0.0f;
    if (!held && !_stickMoving) return;
    if (!_stickMoving) {
        _stickMoving = true;
        OnTouchStarted();
    }
    // Scaling by the drag length cancels the division in DragMagnitudeNormalized: at 100 pixels, a
    // stick of (0.3, 0.4) becomes (30, 40) and gives 0.5.
    const core::Vec2 drag = stick * _maxDragScreenHeightPixels;
    if (_Player != nullptr) _Player->OnMoveContinues(DragAngleDegrees0180(drag), DragMagnitudeNormalized(drag));
    // The frame of the release has already sent angle 0 and magnitude 0 above.
    if (!held) {
        _stickMoving = false;
        OnTouchCompleted();
    }
}

// The stick's move ends as a drag released on its starting point would.
void TouchDragController::EndStickMove() {
    _stickMoving = false;
    if (_Player != nullptr) _Player->OnMoveContinues(0.0f, 0.0f);
    OnTouchCompleted();
}

// Touch and stick share these three handlers; without a `_Player` the calls are dropped while the
// input state still advances.
void TouchDragController::OnTouchStarted() {
    if (_Player != nullptr) _Player->OnMoveStarted();
}

void TouchDragController::OnTouchContinues() {
    if (_Player != nullptr) _Player->OnMoveContinues(DragAngleDegrees0180(), DragMagnitudeNormalized());
}

void TouchDragController::OnTouchCompleted() {
    if (_Player != nullptr) _Player->OnMoveCompleted();
}

}  // namespace arena
