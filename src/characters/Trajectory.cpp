/*
 * Samples a ballistic arc point by point and shows it with dots that Awake creates once, hidden,
 * so that drawing reuses objects instead of making new ones. Draw computes the points and places
 * the dots; Clear hides them again. Without a template Awake creates no dots, and Draw then has
 * nothing to place.
 */
#include "characters/Trajectory.h"

#include <algorithm>

#include "engine/physics/Physics.h"
#include "engine/scene/Instantiate.h"

namespace arena {

void Trajectory::Awake() {
    if (_trajTemplate == nullptr) return;
    for (int i = 0; i < kDotCount; ++i) {
        engine::GameObject& dot = engine::Instantiate(*_trajTemplate, core::Vec3{}, core::Quat::Identity(), nullptr);
        dot.SetActive(false);
        _trajObjects.push_back(&dot);
    }
}

std::vector<core::Vec3> Trajectory::GetPositions(core::Vec3 startPosition, core::Vec3 direction, float force,
                                                 float maxForce) {
    const float floorTop = _floor != nullptr ? _floor->position().y + _floor->lossyScale().y * 0.5f : 0.0f;
    // The zero test avoids a division by zero. With the default limits, force 5 of 10 gives share
    // 0.5 and an upward tilt of 0.025.
    const float share = maxForce != 0.0f ? std::clamp(force / maxForce, 0.0f, 1.0f) : 0.0f;
    _directionYModifier = _directionYModifierMin + (_directionYModifierMax - _directionYModifierMin) * share;
    core::Vec3 v = (direction + core::Vec3::Up() * _directionYModifier) * force;
    core::Vec3 p = startPosition;
    const core::Vec3 gravity = engine::Physics::gravity();
    std::vector<core::Vec3> points;
    while (true) {
        points.push_back(p);
        // The start is stored before this test, so the result holds at least one point, and the
        // last one may lie below the floor.
        if (p.y <= floorTop || static_cast<int>(points.size()) >= kMaxPoints) break;
        // Velocity changes before position, so gravity already bends the first step.
        v += gravity * _pointInterval;
        p += v * _pointInterval;
    }
    return points;
}

void Trajectory::Draw(core::Vec3 startPosition, core::Vec3 direction, float force, float maxForce) {
    _trajPoints = GetPositions(startPosition, direction, force, maxForce);
    const std::size_t last = std::min<std::size_t>(_trajPoints.size(), kDotCount);
    for (std::size_t i = 1; i < last && i < _trajObjects.size(); ++i) {
        _trajObjects[i]->transform().SetPosition(_trajPoints[i]);
        _trajObjects[i]->SetActive(true);
    }
}

void Trajectory::Clear() {
    for (engine::GameObject* dot : _trajObjects) dot->SetActive(false);
}

}  // namespace arena
