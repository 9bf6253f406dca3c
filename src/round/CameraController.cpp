/*
 * Moves the camera after a target by easing towards a point set by _offset, which Start measures
 * and SizeUp measures again after stepping back.
 */
#include "round/CameraController.h"

#include <algorithm>

#include "engine/Instance.h"
#include "engine/Time.h"
#include "engine/scene/ValidationContext.h"

namespace arena {

CameraController* CameraController::Instance() { return engine::Instance<CameraController>::Get(); }

void CameraController::Start() {
    if (_FollowTarget && _Target != nullptr) _offset = transform().position() - _Target->position();
}

void CameraController::FixedUpdate() {
    if (!_FollowTarget || _Target == nullptr) return;
    // At 0.02 s and speed 7 this covers 0.14 of the remaining way; the clamp stops a long step
    // from overshooting.
    const float t = std::clamp(engine::Time::deltaTime() * _FollowSpeed, 0.0f, 1.0f);
    const core::Vec3 target = _Target->position();
    const core::Vec3 follow{target.x, _offset.y, target.z + _offset.z};
    const core::Vec3 p = transform().position();
    transform().SetPosition(p + (follow - p) * t);
}

void CameraController::SizeUp() {
    transform().SetPosition(transform().position() - transform().forward() * _backStep);
    // Without the new offset, following would pull the camera back to its old distance.
    if (_Target != nullptr) _offset = transform().position() - _Target->position();
}

void CameraController::Validate(engine::ValidationContext& check) const {
    if (_FollowTarget && _Target == nullptr) {
        check.FieldProblem("_Target", "needs the transform to follow: set it or turn _FollowTarget off");
    }
}

}  // namespace arena
