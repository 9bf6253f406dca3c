#pragma once

#include "core/Vec3.h"
#include "engine/Component.h"

namespace engine {
class ValidationContext;
}

namespace arena {

/// Trails the player over the ground at a fixed height and backs off each time it grows.
/// The camera never rotates. Following needs a target: without one it stands still.
class CameraController : public engine::Component {
public:
    static CameraController* Instance();

    bool _FollowTarget = false;
    engine::Transform* _Target = nullptr;
    float _FollowSpeed = 7.0f;  ///< 1/second: share of the remaining way covered per second

    void Start();
    void FixedUpdate();
    /// One step back along the view, then the new distance is kept.
    void SizeUp();
    /// Following on with no target is a layout problem.
    void Validate(engine::ValidationContext& check) const;

    core::Vec3 offset() const { return _offset; }

    template <class V> static void Fields(V& v) {
        v("_FollowTarget", &CameraController::_FollowTarget);
        v("_Target", &CameraController::_Target);
        v("_FollowSpeed", &CameraController::_FollowSpeed);
    }

private:
    core::Vec3 _offset{};
    const float _backStep = 1.25f;
};

}  // namespace arena
