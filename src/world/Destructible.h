#pragma once

#include <vector>

#include "core/Vec3.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
class Rigidbody;
class Collider;
class MeshCollider;
}  // namespace engine

namespace arena {

/// A breakable prop: child 0 is the intact model, child 1 the cut model whose children are
/// the fragments. Broken once: the fragments fly from the hit point, sink through the floor
/// after 3 s and the prop disappears 2 s later.
class Destructible : public engine::Component {
public:
    /// Factor on the explosion strength, |hitter|. The hitter is the prop's own position, so
    /// a prop near the map's centre would barely move its fragments: the scenes set this per
    /// prop to make them fly apart wherever it stands.
    float _powerMultiplier = 1.0f;

    void Awake();
    /// `hitPoint` is the explosion's centre; |hitter| is its strength.
    void BreakDown(core::Vec3 hitPoint, core::Vec3 hitter);
    bool destructing() const { return _destructing; }
    const std::vector<engine::Rigidbody*>& fragmentBodies() const { return _RbodiesOnFake; }

    /// Scene layout rules, checked by `arena check`.
    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) { v("_powerMultiplier", &Destructible::_powerMultiplier); }

private:
    engine::Routine DisableColliderOnParts();
    engine::Routine DisableAfterDelay();

    engine::Rigidbody* _rigidbody = nullptr;
    std::vector<engine::Collider*> _mainColliders;
    engine::GameObject* _TrueObject = nullptr;
    engine::GameObject* _FakeObject = nullptr;
    std::vector<engine::MeshCollider*> _CollidersOnFake;
    std::vector<engine::Rigidbody*> _RbodiesOnFake;
    const int _disableColliderOnPartsDelay = 3;
    const int _disableObjectDelay = 2;
    bool _destructing = false;
    const float _radius = 5.0f;
};

/// Gives every fragment (child of `fake`) a rigid body and a convex mesh collider where the
/// scene gave it none, filling both lists in child order.
void PrepareFragments(engine::GameObject& fake, std::vector<engine::Rigidbody*>& bodies,
                      std::vector<engine::MeshCollider*>& colliders);

}  // namespace arena
