#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A capsule along local axis `direction` (0 = x, 1 = y, 2 = z): `height` is the whole length
/// including both caps, `radius` the caps' radius, both in local units. The height scales
/// with the object's scale along the axis, the radius with the larger of the other two.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(ColliderKind::Capsule) {}

    core::Vec3 center() const { return center_; }
    void SetCenter(core::Vec3 center) {
        if (!CheckFinite("SetCenter", center)) return;
        center_ = center;
        MarkShapeChanged();
    }
    float radius() const { return radius_; }
    void SetRadius(float radius) {
        if (!CheckFinite("SetRadius", radius)) return;
        radius_ = radius;
        MarkShapeChanged();
    }
    float height() const { return height_; }
    void SetHeight(float height) {
        if (!CheckFinite("SetHeight", height)) return;
        height_ = height;
        MarkShapeChanged();
    }
    int direction() const { return direction_; }
    /// 0, 1 or 2; anything else is clamped into that range.
    void SetDirection(int direction) {
        direction_ = direction < 0 ? 0 : (direction > 2 ? 2 : direction);
        MarkShapeChanged();
    }

    template <class V> static void Fields(V& v) {
        BaseFields<CapsuleCollider>(v);
        v("center", &CapsuleCollider::center_);
        v("radius", &CapsuleCollider::radius_);
        v("height", &CapsuleCollider::height_);
        v("direction", &CapsuleCollider::direction_);
    }

private:
    core::Vec3 center_{};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
