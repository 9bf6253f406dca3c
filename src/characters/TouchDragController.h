#pragma once

#include "core/Vec2.h"
#include "engine/Component.h"

namespace arena {

class CharacterController;

/// The player's floating joystick: where a single finger lands is the centre, the direction
/// to the finger the heading and the drag length (relative to a share of the screen height)
/// the strength. Runs after each frame's updates, also while game time is frozen.
///
/// With no finger on the screen, the steering stick (keys or a controller, engine::Input::
/// stick) steers the same way: its vector stands for a drag of that share of the full-strength
/// length, so it sends the same three commands with the same angle and magnitude. A finger
/// that comes down ends the stick's move first.
class TouchDragController : public engine::Component {
public:
    static TouchDragController* Instance();

    CharacterController* _Player = nullptr;
    float _MaxDragScreenHeightPercent = 0.1f;
    bool _touchOverUI = false;

    void Start();
    void LateUpdate();

    /// Degrees in -180..180: 0 is a drag to the right, 90 upward.
    static float DragAngleDegrees0180(core::Vec2 v);
    static float DragAngleRadians(core::Vec2 v);
    float DragMagnitudeNormalized(core::Vec2 v) const;
    float DragAngleDegrees0180() const { return DragAngleDegrees0180(_currTouchPos - _initTouchPos); }
    float DragAngleRadians() const { return DragAngleRadians(_currTouchPos - _initTouchPos); }
    float DragMagnitudeNormalized() const { return DragMagnitudeNormalized(_currTouchPos - _initTouchPos); }

    template <class V> static void Fields(V& v) {
        v("_Player", &TouchDragController::_Player);
        v("_MaxDragScreenHeightPercent", &TouchDragController::_MaxDragScreenHeightPercent);
        v("_touchOverUI", &TouchDragController::_touchOverUI);
    }

private:
    void OnTouchStarted();
    void OnTouchContinues();
    void OnTouchCompleted();
    void SteerByStick();
    void EndStickMove();

    core::Vec2 _initTouchPos{};
    core::Vec2 _currTouchPos{};
    float _maxDragScreenHeightPixels = 0.0f;
    bool _stickMoving = false;  // the stick has sent OnMoveStarted and not yet OnMoveCompleted
};

}  // namespace arena
