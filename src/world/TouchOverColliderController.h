#pragma once

#include "engine/Component.h"

namespace engine {
class Camera;
}

namespace arena {

/// Watches for a single touch that has just begun and casts a ray from the main camera
/// through it, remembering whether a collider was hit (unless `_touchOverUI` says the touch
/// belongs to the interface). Nothing acts on the result; steering is untouched.
class TouchOverColliderController : public engine::Component {
public:
    bool _touchOverUI = false;

    static TouchOverColliderController* Instance();

    void Start();
    void Update();

    /// Whether the last single-touch press hit a collider, and how many presses have.
    bool lastTouchHitCollider() const { return lastHit_; }
    int touchesOverColliders() const { return hits_; }

    template <class V> static void Fields(V& v) { v("_touchOverUI", &TouchOverColliderController::_touchOverUI); }

private:
    engine::Camera* camera_ = nullptr;
    bool lastHit_ = false;
    int hits_ = 0;
};

}  // namespace arena
