/*
 * Casts a ray through a newly begun lone touch and records the outcome, using the camera that
 * Start looked up.
 */
#include "world/TouchOverColliderController.h"

#include "engine/Instance.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace arena {

TouchOverColliderController* TouchOverColliderController::Instance() {
    return engine::Instance<TouchOverColliderController>::Get();
}

void TouchOverColliderController::Start() { camera_ = engine::Camera::main(); }

void TouchOverColliderController::Update() {
    using engine::Input;
    if (Input::touchCount() != 1 || Input::GetTouch(0).phase != engine::TouchPhase::Began || _touchOverUI) return;
    if (camera_ == nullptr) return;
    const engine::Ray ray = camera_->ScreenPointToRay(Input::GetTouch(0).position);
    // Overwritten by each press that gets this far, so a miss clears lastHit_ while hits_ keeps
    // its count.
    lastHit_ = engine::Physics::Raycast(ray.origin, ray.direction);
    if (lastHit_) ++hits_;
}

}  // namespace arena
