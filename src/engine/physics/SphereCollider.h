#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A sphere of `radius` local units around `center`; the radius scales with the largest
/// component of the object's scale.
class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderKind::Sphere) {}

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

    template <class V> static void Fields(V& v) {
        BaseFields<SphereCollider>(v);
        v("center", &SphereCollider::center_);
        v("radius", &SphereCollider::radius_);
    }

private:
    core::Vec3 center_{};
    float radius_ = 0.5f;
};

}  // namespace engine
