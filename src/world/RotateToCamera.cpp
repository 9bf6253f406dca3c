#include "world/RotateToCamera.h"

#include "core/ConfigError.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace arena {

void RotateToCamera::Start() {
    transform_ = &transform();
    camera_ = engine::Camera::main();
    cameraTransform_ = camera_ != nullptr ? &camera_->transform() : nullptr;
    if (m_anchorTransform == nullptr) m_anchorTransform = transform_->parent();
    if (m_anchorTransform == nullptr)
        throw core::ConfigError("needs an anchor: set m_anchorTransform or give it a parent");
    if (camera_ == nullptr) throw core::ConfigError("needs a main camera to face");
}

void RotateToCamera::LateUpdate() {
    // What turns toward the camera is a badge to look at; nothing of the game reads its pose.
    if (!engine::Screen::drawn()) return;
    const core::Quat q = cameraTransform_->rotation();
    const core::Vec3 p = m_anchorTransform->position() - q * core::Vec3{0.0f, 0.0f, m_anchorDist};
    // Facing the camera square on is taking the camera's own turn (no look-at to work out).
    transform_->SetPositionAndRotation(p, q);
}

void RotateToCamera::Validate(engine::ValidationContext& check) const {
    if (m_anchorTransform == nullptr && transform().parent() == nullptr) {
        check.FieldProblem("m_anchorTransform", "needs an anchor: set it or give the object a parent");
    }
}

}  // namespace arena
