#pragma once

#include <array>
#include <vector>

#include "core/Vec3.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
class Collider;
}

namespace arena {

/// A pedestrian walking back and forth between its start and `_Destination` at 3.36 units a
/// second. Child 0 is the walking figure, children 1 and 2 the run-over form.
class PoorGuy : public engine::Component {
public:
    float _speed = 0.0f;  ///< route fractions per second, set by Prepare
    engine::Transform* _Destination = nullptr;
    std::array<core::Vec3, 2> points{};

    void Update();
    /// Takes the route and starts walking.
    void Prepare();
    /// Run over: stops, shows the run-over form, which sinks after 3 s and is gone 2 s later.
    void BreakDown();

    bool moving() const { return _move; }
    float progress() const { return _progress; }

    /// Scene layout rules, checked by `arena check`.
    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) {
        v("_speed", &PoorGuy::_speed);
        v("_Destination", &PoorGuy::_Destination);
    }

private:
    void CalcSpeed();
    void GotoNextPoint();
    engine::Routine DisableColliderOnParts();
    engine::Routine DisableAfterDelay();

    bool _move = false;
    core::Vec3 _dispatch{};
    core::Vec3 _destination{};
    float _progress = 0.0f;
    const int _disableColliderOnPartsDelay = 3;
    const int _disableObjectDelay = 2;
    std::vector<engine::Collider*> _CollidersOnFake;
};

}  // namespace arena
