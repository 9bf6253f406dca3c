#pragma once

#include <vector>

#include "core/Vec3.h"
#include "engine/Component.h"

namespace arena {

/// A preview of a ballistic arc drawn with 20 dots; point 0 (the start) gets no dot.
class Trajectory : public engine::Component {
public:
    float _pointInterval = 0.1f;  ///< seconds between two points of the arc
    engine::Transform* _floor = nullptr;
    engine::GameObject* _trajTemplate = nullptr;
    float _directionYModifierMin = 0.0f;
    float _directionYModifierMax = 0.05f;

    static constexpr int kDotCount = 20;
    /// An arc that never comes down to the floor stops after this many points.
    static constexpr int kMaxPoints = 500;

    void Awake();
    void Draw(core::Vec3 startPosition, core::Vec3 direction, float force, float maxForce);
    void Clear();
    std::vector<core::Vec3> GetPositions(core::Vec3 startPosition, core::Vec3 direction, float force, float maxForce);

    const std::vector<engine::GameObject*>& dots() const { return _trajObjects; }

    template <class V> static void Fields(V& v) {
        v("_pointInterval", &Trajectory::_pointInterval);
        v("_floor", &Trajectory::_floor);
        v("_trajTemplate", &Trajectory::_trajTemplate);
        v("_directionYModifierMin", &Trajectory::_directionYModifierMin);
        v("_directionYModifierMax", &Trajectory::_directionYModifierMax);
    }

private:
    std::vector<core::Vec3> _trajPoints;
    std::vector<engine::GameObject*> _trajObjects;
    float _directionYModifier = 0.0f;
};

}  // namespace arena
