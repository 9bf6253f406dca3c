// WorldImpl: what the collider and body components report as they are enabled, disabled,
// changed and destroyed.
#include <algorithm>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

// Turns what components report into changes on their records. Enabling, disabling and reshaping
// only set flags and queue the record, and the next flush does the work in the Bullet world.
// Destruction cannot wait for that, because records point back at their component: it leaves the
// world at once and erases the record. A null record_ means the component was never registered, so
// there is nothing to undo.
void WorldImpl::ColliderEnabled(Collider& c) {
    ColliderRecord& r = RecordFor(c);
    r.wantsWorld = true;
    Queue(r);
}

void WorldImpl::ColliderDisabled(Collider& c) {
    if (c.record_ == nullptr) return;
    c.record_->wantsWorld = false;
    contacts.Forget(c.record_);
    Queue(*c.record_);
}

void WorldImpl::ColliderChanged(Collider& c) {
    // A dirty prepared shape fails ShapeFits, so the join builds a new one.
    if (c.prepared_ != nullptr) c.prepared_->shapeDirty = true;  // rebuilt when it joins
    if (c.record_ == nullptr) return;
    c.record_->shapeDirty = true;
    Queue(*c.record_);
}

void WorldImpl::ColliderDestroyed(Collider& c) {
    if (c.prepared_ != nullptr) {
        TakeOut(preparedColliders_, c.prepared_);
        c.prepared_ = nullptr;
    }
    ColliderRecord* r = c.record_;
    if (r == nullptr) return;
    // Read before Detach, which clears r->body.
    BodyRecord* body = r->body;
    Detach(*r);
    // Nothing is queued here and Flush returns early on empty queues, so a body that lost a solid
    // collider is rebuilt now. A lost trigger leaves compoundDirty alone.
    if (body != nullptr && body->compoundDirty && body->wantsWorld) RebuildBody(*body);
    contacts.Forget(r);
    // The queue holds raw pointers, which the next flush would follow into the erased record.
    EraseValue(pendingColliders_, r);
    c.record_ = nullptr;
    // The shape outlives its record just long enough for FreeRetiredShapes to offer it to a step
    // observer.
    retired_.push_back(std::move(r->shape));
    const auto it = std::find_if(colliders_.begin(), colliders_.end(), [r](const auto& p) { return p.get() == r; });
    if (it != colliders_.end()) colliders_.erase(it);
    FreeRetiredShapes();
}

void WorldImpl::BodyEnabled(Rigidbody& rb) {
    BodyRecord& b = RecordFor(rb);
    b.wantsWorld = true;
    rebuildsMayBeDue_ = true;  // a body waiting to be rebuilt may join now
    Queue(b);
}

void WorldImpl::BodyDisabled(Rigidbody& rb) {
    if (rb.record_ == nullptr) return;
    rb.record_->wantsWorld = false;
    Queue(*rb.record_);
}

void WorldImpl::BodyDestroyed(Rigidbody& rb) {
    if (rb.prepared_ != nullptr) {
        TakeOut(preparedBodies_, rb.prepared_);
        rb.prepared_ = nullptr;
    }
    BodyRecord* b = rb.record_;
    if (b == nullptr) return;
    b->wantsWorld = false;
    ProcessBody(*b);  // leaves the world; its colliders are queued to become static
    EraseValue(pendingBodies_, b);
    rb.record_ = nullptr;
    if (stepObserver != nullptr) {
        stepObserver->Keep(std::move(b->compound));
        stepObserver->Keep(std::move(b->placeholder));
    }
    const auto it = std::find_if(bodies_.begin(), bodies_.end(), [b](const auto& p) { return p.get() == b; });
    if (it != bodies_.end()) bodies_.erase(it);
    bodiesInWorldStale_ = true;
}

void WorldImpl::BodyModeChanged(Rigidbody& rb) {
    if (rb.record_ == nullptr) return;
    MarkForRebuild(*rb.record_);
    Queue(*rb.record_);
}

void WorldImpl::BodyPropertiesChanged(Rigidbody& rb) {
    BodyRecord* b = rb.record_;
    if (b == nullptr) return;
    // A kinematic body keeps mass 0 in Bullet; RebuildBody applies mass_ when it turns dynamic.
    if (!rb.isKinematic_) {
        btVector3 inertia(0, 0, 0);
        b->body->getCollisionShape()->calculateLocalInertia(rb.mass_, inertia);
        b->body->setMassProps(rb.mass_, inertia);
        b->body->updateInertiaTensor();
    }
    ApplyLocks(*b);
}

void WorldImpl::ApplyLocks(BodyRecord& b) const {
    const RigidbodyConstraints c = b.rigidbody->constraints_;
    // A factor of 0 locks an axis: FreezePositionY alone gives linear (1, 0, 1).
    auto free = [c](RigidbodyConstraints flag) { return HasFlag(c, flag) ? btScalar(0) : btScalar(1); };
    const btVector3 linear(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                           free(RigidbodyConstraints::FreezePositionZ));
    const btVector3 angular(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                            free(RigidbodyConstraints::FreezeRotationZ));
    b.body->setLinearFactor(linear);
    b.body->setAngularFactor(angular);
    // A body that cannot turn has no gyroscopic term to compute.
    const int flags = b.body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    b.body->setFlags(angular.isZero() ? flags : flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    // The factors only scale later impulses, so motion already under way is cut here: (3, -2, 1)
    // becomes (3, 0, 1) with Y frozen.
    b.body->setLinearVelocity(b.body->getLinearVelocity() * linear);
    b.body->setAngularVelocity(b.body->getAngularVelocity() * angular);
}

void WorldImpl::ApplyMaterial(btCollisionObject& object, const Collider& c) const {
    // Contacts average both sides: friction 0.2 against 0.6 gives 0.4.
    object.setFriction(c.friction_);
    object.setRestitution(c.bounciness_);
}

}  // namespace engine::physics_detail
