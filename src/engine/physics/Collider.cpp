/*
 * Passes a collider's life cycle and property changes on to the current physics world, which does
 * the simulation work. A collider holding neither a record nor a prepared state has nothing there
 * to update, so setters then just store their value for later. Queries first let the world catch
 * up with pending changes, then read the record.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <string>

#include "core/Log.h"
#include "engine/GameObject.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Null when no world is current, so each caller checks before use.
physics_detail::WorldImpl* Collider::World() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w != nullptr ? &w->impl() : nullptr;
}

// The world prepares a new collider at the end of the frame (or of the scene load) if it is
// not enabled by then, so enabling it later costs nothing.
Collider::Collider(ColliderKind kind) : kind_(kind) {
    if (auto* w = World()) w->AddNewcomer(*this);
}

Collider::~Collider() {
    auto* w = World();
    if (w == nullptr) return;
    w->ForgetNewcomer(*this);
    // Normally OnDestroy has run; this covers a component that never got it.
    if (record_ != nullptr || prepared_ != nullptr) w->ColliderDestroyed(*this);
}

void Collider::OnEnable() {
    if (auto* w = World()) w->ColliderEnabled(*this);
}

void Collider::OnDisable() {
    if (record_ == nullptr) return;
    if (auto* w = World()) w->ColliderDisabled(*this);
}

void Collider::OnDestroy() {
    if (record_ == nullptr && prepared_ == nullptr) return;
    if (auto* w = World()) w->ColliderDestroyed(*this);
}

// Setters call this after storing the new value, so the world finds the current one when it reads
// the collider.
void Collider::MarkShapeChanged() {
    if (record_ == nullptr && prepared_ == nullptr) return;
    if (auto* w = World()) w->ColliderChanged(*this);
}

bool Collider::CheckFinite(const char* what, core::Vec3 value) const {
    if (value.IsFinite()) return true;
    core::Log::Error(gameObject().Path() + " (" + type().name + ") " + what + ": " + physics_detail::FormatVec(value) +
                     " is not finite; ignored");
    return false;
}

bool Collider::CheckFinite(const char* what, float value) const {
    if (std::isfinite(value)) return true;
    core::Log::Error(gameObject().Path() + " (" + type().name + ") " + what + ": " + std::to_string(value) +
                     " is not finite; ignored");
    return false;
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    MarkShapeChanged();
}

void Collider::SetFriction(float friction) {
    if (!CheckFinite("SetFriction", friction)) return;
    // Only the lower end is limited: -0.5 becomes 0, while 3 stays 3.
    friction_ = friction < 0.0f ? 0.0f : friction;
    MarkShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
    if (!CheckFinite("SetBounciness", bounciness)) return;
    // The finite check has to come first, since NaN fails both comparisons and would pass through
    // this clamp unchanged.
    bounciness_ = bounciness < 0.0f ? 0.0f : (bounciness > 1.0f ? 1.0f : bounciness);
    MarkShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

// True in two cases: the collider has its own object in the world, or it is a child of a body that
// is in the world itself. The flush comes first because it can change the record.
bool Collider::inPhysicsScene() const {
    if (auto* w = World()) w->Flush();
    if (record_ == nullptr || !record_->shape) return false;
    return record_->objectInWorld || (record_->childIndex >= 0 && record_->body != nullptr && record_->body->inWorld);
}

// Falls back to a box of zero size at the object's position when the collider is not in the
// simulation, so callers always get a finite place to work with only if that position is finite.
Bounds Collider::bounds() const {
    if (auto* w = World()) w->PrepareQuery();
    const core::Vec3 here = transform().position();
    const physics_detail::ColliderRecord* r = record_;
    if (r == nullptr || !r->shape) return {here, here};
    btVector3 min, max;
    if (r->objectInWorld) {
        r->shape->getAabb(r->object->getWorldTransform(), min, max);
    } else if (r->childIndex >= 0 && r->body != nullptr && r->body->inWorld) {
        const physics_detail::BodyRecord& b = *r->body;
        const btTransform& t = b.body->getWorldTransform();
        // A direct shape sits at the body's pose itself; otherwise the child's offset is applied
        // within it. With an unrotated body at x = 10 and a child at x = 2, the box is taken
        // around x = 12.
        r->shape->getAabb(b.direct ? t : t * b.compound->getChildTransform(r->childIndex), min, max);
    } else {
        return {here, here};
    }
    return {physics_detail::ToVec(min), physics_detail::ToVec(max)};
}

}  // namespace engine
