/*
 * Holds at most one spin loop: enabling restarts it, disabling stops it, and each frame adds a
 * turn scaled by that frame's time.
 */
#include "world/Rotator.h"

#include "engine/Time.h"
#include "engine/Transform.h"

namespace arena {

void Rotator::OnEnable() {
    if (routine_) StopRoutine(routine_);
    _transform = &transform();
    routine_ = StartRoutine(Rotate());
}

void Rotator::OnDisable() {
    if (routine_) StopRoutine(routine_);
    // rotating() takes an empty handle to mean stopped.
    routine_ = {};
}

engine::Routine Rotator::Rotate() {
    while (true) {
        _transform->Rotate(rotationDirection * (rotationSpeed * engine::Time::deltaTime()));
        co_await engine::WaitFrame{};
    }
}

}  // namespace arena
