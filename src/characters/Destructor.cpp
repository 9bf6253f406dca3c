/*
 * Keeps a cut copy of the character hidden until BreakDown swaps it in, pushes its pieces apart
 * and later turns their colliders off. Awake has to come first, as it has the two fragment lists
 * prepared that the later steps walk.
 */
#include "characters/Destructor.h"

#include "engine/Scene.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "world/Destructible.h"

namespace arena {

void Destructor::Awake() {
    if (_FakeObject != nullptr) PrepareFragments(*_FakeObject, _RbodiesOnFake, _CollidersOnFake);
    if (_TrueObject != nullptr) _TrueObject->SetActive(true);
    if (_FakeObject != nullptr) _FakeObject->SetActive(false);
}

void Destructor::BreakDown(core::Vec3 hitPoint) {
    // A second call would push the fragments again and start another routine.
    if (_destructing) return;
    if (_rigidbody != nullptr) {
        gameObject().scene().Destroy(*_rigidbody);
        _rigidbody = nullptr;
    }
    _destructing = true;
    if (_TrueObject != nullptr) _TrueObject->SetActive(false);
    if (_FakeObject != nullptr) {
        _FakeObject->SetActive(true);
        // Detached because CharacterController deactivates the character a second after death,
        // which would hide the fragments with it.
        _FakeObject->transform().SetParent(nullptr, true);
    }
    if (_ProgressCanvas != nullptr) _ProgressCanvas->SetActive(false);
    for (engine::Rigidbody* body : _RbodiesOnFake) {
        body->AddExplosionForce(_powerMultiplier, hitPoint, _radius, 1.0f, engine::ForceMode::Force);
    }
    StartRoutine(DisableColliderOnParts());
}

engine::Routine Destructor::DisableColliderOnParts() {
    co_await engine::WaitSeconds{_disableColliderOnPartsDelay};
    for (engine::MeshCollider* c : _CollidersOnFake) c->SetEnabled(false);
}

}  // namespace arena
