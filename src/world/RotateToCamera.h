#pragma once

#include <cstdint>

#include "core/Quat.h"
#include "core/Vec3.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
class Camera;
}

namespace arena {

/// Keeps its object `m_anchorDist` units in front of an anchor, toward the main camera
/// along its viewing axis, and turned exactly like the camera, so a sign or label faces the
/// viewer. The anchor is `m_anchorTransform`, or the object's parent when that is not set.
class RotateToCamera : public engine::Component {
public:
    engine::Transform* m_anchorTransform = nullptr;
    float m_anchorDist = 0.0f;  ///< world units

    void Start();
    void LateUpdate();

    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) {
        v("m_anchorTransform", &RotateToCamera::m_anchorTransform);
        v("m_anchorDist", &RotateToCamera::m_anchorDist);
    }

private:
    engine::Transform* transform_ = nullptr;
    engine::Camera* camera_ = nullptr;
    /// What the anchored pose was last made from (compared bit for bit).
    struct PlacedFrom {
        core::Quat camera, parent;
        core::Vec3 parentScale;
        float distance = 0.0f;
    };
    PlacedFrom placedFrom_;
    const engine::Transform* aboveRead_ = nullptr;  // the parent's parent, turned and scaled as below
    std::uint64_t aboveReadAt_ = 0;                 // as of this stamp
    core::Quat aboveRotation_;
    core::Vec3 aboveScale_{1.0f, 1.0f, 1.0f};
    std::uint64_t placedStamp_ = 0;  // the badge's own stamp when placed, 0 for never
};

}  // namespace arena
