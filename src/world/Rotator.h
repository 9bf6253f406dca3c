#pragma once

#include "core/Vec3.h"
#include "engine/Component.h"

namespace arena {

/// Spins its object about its own axes at rotationDirection x rotationSpeed degrees per
/// second, from a timed routine that runs while the component is enabled.
class Rotator : public engine::Component {
public:
    core::Vec3 rotationDirection{};
    float rotationSpeed = 0.0f;

    void OnEnable();
    void OnDisable();

    bool rotating() const { return routine_ != engine::RoutineHandle{}; }

    template <class V> static void Fields(V& v) {
        v("rotationDirection", &Rotator::rotationDirection);
        v("rotationSpeed", &Rotator::rotationSpeed);
    }

private:
    engine::Routine Rotate();

    engine::Transform* _transform = nullptr;
    engine::RoutineHandle routine_{};
};

}  // namespace arena
