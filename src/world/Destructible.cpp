/*
 * Swaps an intact model for its loose fragments on the first hit, then retires the object in timed
 * stages. Awake checks the layout, caches both models and lists the body and collider of each
 * fragment; BreakDown works from those lists, so Awake must have run. Two routines then follow one
 * another: the first switches the fragment colliders off and starts the second, which deactivates
 * the whole object.
 */
#include "world/Destructible.h"

#include "core/ConfigError.h"
#include "engine/Scene.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

namespace arena {

void PrepareFragments(engine::GameObject& fake, std::vector<engine::Rigidbody*>& bodies,
                      std::vector<engine::MeshCollider*>& colliders) {
    const int n = fake.transform().childCount();
    // Sized to the child count up front, so index i means the same fragment in both lists; old
    // entries are dropped.
    bodies.assign(static_cast<std::size_t>(n), nullptr);
    colliders.assign(static_cast<std::size_t>(n), nullptr);
    for (int i = 0; i < n; ++i) {
        engine::GameObject& part = fake.transform().GetChild(i).gameObject();
        engine::Rigidbody* body = part.GetComponent<engine::Rigidbody>();
        if (body == nullptr) body = &part.AddComponent<engine::Rigidbody>();
        bodies[static_cast<std::size_t>(i)] = body;
        engine::MeshCollider* collider = part.GetComponent<engine::MeshCollider>();
        if (collider == nullptr) collider = &part.AddComponent<engine::MeshCollider>();
        // Set on colliders the scene supplied as well, so no fragment keeps a non-convex one.
        collider->SetConvex(true);
        colliders[static_cast<std::size_t>(i)] = collider;
    }
}

void Destructible::Awake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    if (_rigidbody != nullptr) gameObject().scene().Destroy(*_rigidbody);
    _mainColliders.clear();
    gameObject().GetComponents<engine::Collider>(_mainColliders);
    if (_mainColliders.empty()) throw core::ConfigError("No main collider on the destructible");
    if (transform().childCount() < 1) throw core::ConfigError("No true model on the destructible");
    _TrueObject = &transform().GetChild(0).gameObject();
    if (transform().childCount() < 2) throw core::ConfigError("No fake model on the destructible");
    _FakeObject = &transform().GetChild(1).gameObject();
    PrepareFragments(*_FakeObject, _RbodiesOnFake, _CollidersOnFake);
    _TrueObject->SetActive(true);
    _FakeObject->SetActive(false);
}

void Destructible::BreakDown(core::Vec3 hitPoint, core::Vec3 hitter) {
    // The flag is not cleared once set, so a second hit does nothing; the null test covers a call
    // before Awake.
    if (_destructing || _TrueObject == nullptr) return;
    _destructing = true;
    _TrueObject->SetActive(false);
    _FakeObject->SetActive(true);
    // A hitter of (3, 0, 4) has length 5, so a multiplier of 2 gives a strength of 10.
    const float strength = hitter.Length() * _powerMultiplier;
    for (engine::Collider* c : _mainColliders) c->SetEnabled(false);
    for (engine::Rigidbody* body : _RbodiesOnFake) {
        body->AddExplosionForce(strength, hitPoint, _radius, 0.0f, engine::ForceMode::Force);
    }
    StartRoutine(DisableColliderOnParts());
}

engine::Routine Destructible::DisableColliderOnParts() {
    co_await engine::WaitSeconds{static_cast<float>(_disableColliderOnPartsDelay)};
    for (engine::MeshCollider* c : _CollidersOnFake) c->SetEnabled(false);
    StartRoutine(DisableAfterDelay());
}

engine::Routine Destructible::DisableAfterDelay() {
    co_await engine::WaitSeconds{static_cast<float>(_disableObjectDelay)};
    gameObject().SetActive(false);
}

// Tests the same rules Awake throws on but does not stop at the first: with no children, both the
// true and the fake model are reported.
void Destructible::Validate(engine::ValidationContext& check) const {
    std::vector<engine::Collider*> main;
    gameObject().GetComponents<engine::Collider>(main);
    if (main.empty()) check.Problem("No main collider on the destructible");
    if (gameObject().transform().childCount() < 1) check.Problem("No true model on the destructible");
    if (gameObject().transform().childCount() < 2) check.Problem("No fake model on the destructible");
}

}  // namespace arena
