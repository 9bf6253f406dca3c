#include "world/RotateToCamera.h"

#include <cstring>

#include "core/ConfigError.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace arena {

void RotateToCamera::Start() {
    transform_ = &transform();
    camera_ = engine::Camera::main();
    if (m_anchorTransform == nullptr) m_anchorTransform = transform_->parent();
    if (m_anchorTransform == nullptr)
        throw core::ConfigError("needs an anchor: set m_anchorTransform or give it a parent");
    if (camera_ == nullptr) throw core::ConfigError("needs a main camera to face");
}

void RotateToCamera::LateUpdate() {
    // What turns toward the camera is a badge to look at; nothing of the game reads its pose.
    if (!engine::Screen::drawn()) return;
    // Facing the camera square on is taking the camera's own turn (no look-at to work out).
    const core::Quat q = camera_->ViewRotation();
    engine::Transform* parent = transform_->parent();
    if (parent != nullptr && parent == m_anchorTransform) {
        // Anchored on the parent (every badge): the offset taken into the parent's frame, with
        // the parents' turn worked out once and no world position read or inverted. The turn and
        // scale above the parent (a character's group, which stays put) are read again only when
        // that changed, then the parent's own on top, as rotation() and lossyScale() do.
        const engine::Transform* above = parent->parent();
        if (above != aboveRead_ || (above != nullptr && above->ChangedSince(aboveReadAt_))) {
            aboveRead_ = above;
            aboveReadAt_ = engine::Transform::Now();
            aboveRotation_ = above != nullptr ? above->rotation() : core::Quat::Identity();
            aboveScale_ = above != nullptr ? above->lossyScale() : core::Vec3::One();
        }
        const core::Quat parentRotation =
            above != nullptr ? aboveRotation_ * parent->localRotation() : parent->localRotation();
        const core::Vec3 scale =
            above != nullptr ? core::Vec3::Scale(aboveScale_, parent->localScale()) : parent->localScale();
        // The same camera turn over the same parent's turn and scale, with nobody having set the
        // badge since: it stands where it was put.
        const PlacedFrom inputs{q, parentRotation, scale, m_anchorDist};
        if (placedStamp_ != 0 && transform_->OwnChangeStamp() == placedStamp_ &&
            std::memcmp(&inputs, &placedFrom_, sizeof inputs) == 0) {
            return;
        }
        const core::Quat back = parentRotation.Inverse();
        const core::Vec3 local = back * (q * core::Vec3{0.0f, 0.0f, -m_anchorDist});
        auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
        transform_->SetLocalPosition({safeDiv(local.x, scale.x), safeDiv(local.y, scale.y), safeDiv(local.z, scale.z)});
        transform_->SetLocalRotation(back * q);
        placedFrom_ = inputs;
        placedStamp_ = transform_->OwnChangeStamp();
        return;
    }
    transform_->SetPositionAndRotation(m_anchorTransform->position() + q * core::Vec3{0.0f, 0.0f, -m_anchorDist}, q);
}

void RotateToCamera::Validate(engine::ValidationContext& check) const {
    if (m_anchorTransform == nullptr && transform().parent() == nullptr) {
        check.FieldProblem("m_anchorTransform", "needs an anchor: set it or give the object a parent");
    }
}

}  // namespace arena
