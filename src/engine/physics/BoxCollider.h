#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A box: `size` in the object's local units (scaled by the object's scale), centred on
/// `center` in local coordinates.
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderKind::Box) {}

    core::Vec3 center() const { return center_; }
    void SetCenter(core::Vec3 center) {
        if (!CheckFinite("SetCenter", center)) return;
        center_ = center;
        MarkShapeChanged();
    }
    core::Vec3 size() const { return size_; }
    /// Negative components are taken as their magnitude.
    void SetSize(core::Vec3 size) {
        if (!CheckFinite("SetSize", size)) return;
        size_ = size;
        MarkShapeChanged();
    }

    template <class V> static void Fields(V& v) {
        BaseFields<BoxCollider>(v);
        v("center", &BoxCollider::center_);
        v("size", &BoxCollider::size_);
    }

private:
    core::Vec3 center_{};
    core::Vec3 size_{1.0f, 1.0f, 1.0f};
};

}  // namespace engine
