#pragma once

#include <vector>

#include "core/Vec3.h"
#include "engine/Component.h"

namespace engine {
class Rigidbody;
class MeshCollider;
}  // namespace engine

namespace arena {

/// Bursts a destroyed character: swaps its intact model for the cut one, detaches the
/// fragments so they outlive the character, blows them from the hit point and lets them sink
/// through the floor 0.75 s later.
class Destructor : public engine::Component {
public:
    engine::Rigidbody* _rigidbody = nullptr;
    engine::GameObject* _TrueObject = nullptr;
    engine::GameObject* _FakeObject = nullptr;
    engine::GameObject* _ProgressCanvas = nullptr;

    void Awake();
    void BreakDown(core::Vec3 hitPoint);
    bool destructing() const { return _destructing; }

    template <class V> static void Fields(V& v) {
        v("_rigidbody", &Destructor::_rigidbody);
        v("_TrueObject", &Destructor::_TrueObject);
        v("_FakeObject", &Destructor::_FakeObject);
        v("_ProgressCanvas", &Destructor::_ProgressCanvas);
    }

private:
    engine::Routine DisableColliderOnParts();

    std::vector<engine::MeshCollider*> _CollidersOnFake;
    std::vector<engine::Rigidbody*> _RbodiesOnFake;
    const float _disableColliderOnPartsDelay = 0.75f;
    bool _destructing = false;
    const float _radius = 10.0f;
    const float _powerMultiplier = 400.0f;
};

}  // namespace arena
