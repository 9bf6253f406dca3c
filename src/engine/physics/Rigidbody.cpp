/*
 * Holds a body's settings, stored velocities and queued forces, and reports changes to the physics
 * world, whose record points to the live Bullet body. While record_ is null, velocity reads and
 * writes use the rest fields; once it is set, they go straight to Bullet. The force methods do not
 * touch Bullet's velocities: they end in Accumulate, which sums forces and torques by mode until a
 * step uses them. Float and vector arguments pass CheckFinite before any field changes, so one NaN
 * cannot spoil a running sum.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Log.h"
#include "engine/GameObject.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToVec;

// Looked up anew on each call and null when no world is current, so callers test it before use; a
// setter then still stores its value.
physics_detail::WorldImpl* Rigidbody::World() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w != nullptr ? &w->impl() : nullptr;
}

// Like a collider, a new body is prepared at the end of the frame if it is not enabled by then.
Rigidbody::Rigidbody() {
    if (auto* w = World()) w->AddNewcomer(*this);
}

Rigidbody::~Rigidbody() {
    auto* w = World();
    if (w == nullptr) return;
    w->ForgetNewcomer(*this);
    // prepared_ is tested too because a body that was prepared but not yet enabled has no record_,
    // though the world has built something for it.
    if (record_ != nullptr || prepared_ != nullptr) w->BodyDestroyed(*this);
}

// Fields() exposes the members themselves, so loaded values skip the setters' checks. They are
// checked here, before BodyEnabled hands the body to the world. A bad value is replaced, not
// ignored, as there is no earlier good one to keep: mass -2 becomes 1, drag NaN becomes 0.
void Rigidbody::OnEnable() {
    // Values a scene file wrote straight into the fields.
    if (!std::isfinite(mass_) || mass_ <= 0.0f) {
        core::Log::Error(gameObject().Path() + " (Rigidbody): mass " + std::to_string(mass_) +
                         " is not a positive number; using 1");
        mass_ = 1.0f;
    }
    auto checkDrag = [this](float& value, const char* name) {
        if (std::isfinite(value) && value >= 0.0f) return;
        core::Log::Error(gameObject().Path() + " (Rigidbody): " + name + " " + std::to_string(value) +
                         " is not a number >= 0; using 0");
        value = 0.0f;
    };
    checkDrag(drag_, "drag");
    checkDrag(angularDrag_, "angularDrag");
    if (auto* w = World()) w->BodyEnabled(*this);
}

void Rigidbody::OnDisable() {
    // A body that is only prepared was not enabled yet, so there is nothing to disable.
    if (record_ == nullptr) return;
    if (auto* w = World()) w->BodyDisabled(*this);
}

void Rigidbody::OnDestroy() {
    if (record_ == nullptr && prepared_ == nullptr) return;
    if (auto* w = World()) w->BodyDestroyed(*this);
}

bool Rigidbody::CheckFinite(const char* what, core::Vec3 value) const {
    if (value.IsFinite()) return true;
    core::Log::Error(gameObject().Path() + " (Rigidbody) " + what + ": " + physics_detail::FormatVec(value) +
                     " is not finite; ignored");
    return false;
}

bool Rigidbody::CheckFinite(const char* what, float value) const {
    if (std::isfinite(value)) return true;
    core::Log::Error(gameObject().Path() + " (Rigidbody) " + what + ": " + std::to_string(value) +
                     " is not finite; ignored");
    return false;
}

// ---- settings ----

void Rigidbody::SetMass(float mass) {
    if (!CheckFinite("SetMass", mass)) return;
    // Refused, not clamped, since no nearest valid mass exists: SetMass(0) logs and keeps the old
    // mass, while SetDrag(-1) quietly stores 0.
    if (mass <= 0.0f) {
        core::Log::Error(gameObject().Path() + " (Rigidbody) SetMass: " + std::to_string(mass) +
                         " is not positive; ignored");
        return;
    }
    mass_ = mass;
    if (auto* w = World()) w->BodyPropertiesChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
    if (!CheckFinite("SetDrag", drag)) return;
    // Only the field changes; unlike mass and constraints, drag sends no notice to the world.
    drag_ = std::max(0.0f, drag);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    if (!CheckFinite("SetAngularDrag", angularDrag)) return;
    angularDrag_ = std::max(0.0f, angularDrag);
}

void Rigidbody::SetMaxAngularVelocity(float limit) {
    if (!CheckFinite("SetMaxAngularVelocity", limit)) return;
    maxAngularVelocity_ = std::max(0.0f, limit);
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Setting the current mode again must not stop the body or drop its queued forces.
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    // Both ways the body ends at rest (a stopped character resumes from standstill).
    for (int i = 0; i < 4; ++i) pendingForce_[i] = pendingTorque_[i] = {};
    hasPending_ = false;
    restVelocity_ = restAngularVelocity_ = {};
    if (record_ == nullptr) return;
    btRigidBody& body = *record_->body;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // Told last, so the world finds the new mode set and the body already at rest.
    if (auto* w = World()) w->BodyModeChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    if (auto* w = World()) w->BodyPropertiesChanged(*this);
}

// ---- state ----

core::Vec3 Rigidbody::velocity() const {
    return record_ != nullptr ? ToVec(record_->body->getLinearVelocity()) : restVelocity_;
}

void Rigidbody::SetVelocity(core::Vec3 velocity) {
    if (!CheckFinite("SetVelocity", velocity)) return;
    if (record_ == nullptr) {
        restVelocity_ = velocity;
        return;
    }
    // The linear factor multiplies axis by axis, so a locked axis stays still: with factor (1, 0,
    // 1), a velocity of (3, 5, 2) becomes (3, 0, 2).
    record_->body->setLinearVelocity(ToBt(velocity) * record_->body->getLinearFactor());
    // A sleeping body is not moved by the step, so without this the new velocity would have no
    // effect.
    record_->body->activate(true);
}

core::Vec3 Rigidbody::angularVelocity() const {
    return record_ != nullptr ? ToVec(record_->body->getAngularVelocity()) : restAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(core::Vec3 angularVelocity) {
    if (!CheckFinite("SetAngularVelocity", angularVelocity)) return;
    if (record_ == nullptr) {
        restAngularVelocity_ = angularVelocity;
        return;
    }
    record_->body->setAngularVelocity(ToBt(angularVelocity) * record_->body->getAngularFactor());
    record_->body->activate(true);
}

core::Vec3 Rigidbody::position() const {
    // The Bullet body's own origin is the centre of mass, so the object's pose is read through
    // ObjectTransform. A body with a record but outside the world falls back to its transform.
    if (record_ != nullptr && record_->inWorld) return ToVec(record_->ObjectTransform().getOrigin());
    return transform().position();
}

core::Quat Rigidbody::rotation() const {
    if (record_ != nullptr && record_->inWorld) return physics_detail::ToQuat(record_->ObjectTransform().getRotation());
    return transform().rotation();
}

bool Rigidbody::IsSleeping() const {
    return record_ != nullptr && record_->inWorld && !isKinematic_ &&
           record_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (record_ == nullptr || isKinematic_) return;
    // Asleep, it drops out of the next step's box refresh: the boxes kept back go to Bullet first.
    if (auto* w = World()) w->SettleBoxes();
    btRigidBody& body = *record_->body;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (record_ != nullptr) record_->body->activate(true);
}

// ---- forces ----

void Rigidbody::Accumulate(core::Vec3 force, core::Vec3 torque, ForceMode mode) {
    // The mode is the array index, so ForceMode's values must stay 0 to 3. Modes are summed apart
    // because they differ in whether dt and mass come into the velocity change.
    const int i = static_cast<int>(mode);
    pendingForce_[i] += force;
    pendingTorque_[i] += torque;
    hasPending_ = true;
    if (record_ != nullptr && !isKinematic_) record_->body->activate(true);
}

void Rigidbody::AddForce(core::Vec3 force, ForceMode mode) {
    if (!CheckFinite("AddForce", force)) return;
    Accumulate(force, {}, mode);
}

void Rigidbody::AddTorque(core::Vec3 torque, ForceMode mode) {
    if (!CheckFinite("AddTorque", torque)) return;
    Accumulate({}, torque, mode);
}

void Rigidbody::AddForceAtPosition(core::Vec3 force, core::Vec3 point, ForceMode mode) {
    if (!CheckFinite("AddForceAtPosition", force) || !CheckFinite("AddForceAtPosition", point)) return;
    // The lever arm runs from here to the point: a force (0, 0, 10) applied 2 units along x from
    // the centre gives the torque (0, -20, 0).
    const core::Vec3 centreOfMass =
        record_ != nullptr ? ToVec(record_->body->getWorldTransform().getOrigin()) : transform().position();
    Accumulate(force, core::Vec3::Cross(point - centreOfMass, force), mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, core::Vec3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    if (!CheckFinite("AddExplosionForce", explosionForce) || !CheckFinite("AddExplosionForce", explosionPosition) ||
        !CheckFinite("AddExplosionForce", explosionRadius) || !CheckFinite("AddExplosionForce", upwardsModifier)) {
        return;
    }
    // wantsWorld, not inWorld, is tested first: a body still waiting to join gets its chance in
    // the Flush below.
    if (record_ == nullptr || !record_->wantsWorld || isKinematic_) return;
    // A fragment activated just now joins the scene here, so its collider bounds are known.
    if (auto* w = World()) w->Flush();
    // Checked again because Flush can change the record, and the shape is read next.
    if (record_ == nullptr || !record_->inWorld) return;
    const btRigidBody& body = *record_->body;
    const core::Vec3 centreOfMass = ToVec(body.getWorldTransform().getOrigin());
    const core::Vec3 c = explosionPosition;
    core::Vec3 p = centreOfMass;
    if (!record_->children.empty()) {
        btVector3 min, max;
        // These are world-axis bounds, so the clamped point lies on the box around the colliders
        // and not necessarily on their surface.
        body.getCollisionShape()->getAabb(body.getWorldTransform(), min, max);
        const core::Vec3 lo = ToVec(min), hi = ToVec(max);
        const core::Vec3 nearest{std::clamp(c.x, lo.x, hi.x), std::clamp(c.y, lo.y, hi.y), std::clamp(c.z, lo.z, hi.z)};
        if (!(nearest == c)) p = nearest;  // a centre inside the bounds pushes at the centre of mass
    }
    const float d = (p - c).Length();
    if (explosionRadius > 0.0f && d > explosionRadius) return;
    // With bounds starting at x = 1 and the explosion at the origin, d is 1; radius 4 leaves 0.75
    // of the strength.
    const float falloff = explosionRadius > 0.0f ? 1.0f - d / explosionRadius : 1.0f;
    // Lowering the source only tilts the push; the distance above still uses the true centre. For
    // p = (1, 0, 0), centre at the origin and modifier 1, the direction is (0.71, 0.71, 0).
    const core::Vec3 from = c - core::Vec3{0.0f, upwardsModifier, 0.0f};
    const core::Vec3 direction = (p - from).Normalized();
    const core::Vec3 force = direction * (explosionForce * falloff);
    Accumulate(force, core::Vec3::Cross(p - centreOfMass, force), mode);
}

}  // namespace engine
