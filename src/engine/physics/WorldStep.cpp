// WorldImpl: the fixed step: transform sync, user velocities, the simulation, the write-back
// and the contact events.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "core/Log.h"
#include "engine/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::physics_detail {

namespace {

bool SameBits(const btMatrix3x3& a, const btMatrix3x3& b) {
    for (int i = 0; i < 3; ++i) {
        if (std::memcmp(&a[i][0], &b[i][0], 3 * sizeof(btScalar)) != 0) return false;
    }
    return true;
}

core::Vec3 CenterOf(const Collider& c) {
    switch (c.kind()) {
        case ColliderKind::Box: return static_cast<const BoxCollider&>(c).center();
        case ColliderKind::Sphere: return static_cast<const SphereCollider&>(c).center();
        case ColliderKind::Capsule: return static_cast<const CapsuleCollider&>(c).center();
        case ColliderKind::Mesh: return {};
    }
    return {};
}

}  // namespace

Pose WorldImpl::WorldPose(const ColliderRecord& r) const {
    const Transform& t = r.collider->transform();
    return {t.TransformPoint(CenterOf(*r.collider)), t.rotation(), t.lossyScale()};
}

// The collider's pose in the body's frame, composed from local poses only, so that it stays
// bit-identical while the body moves (world poses would jitter in the last bits).
Pose WorldImpl::PoseInBody(const ColliderRecord& r, const BodyRecord& b) const {
    return PoseInBody(r, b.rigidbody->transform());
}

Pose WorldImpl::PoseInBody(const ColliderRecord& r, const Transform& body) const {
    const Transform* bodyTransform = &body;
    core::Vec3 p = CenterOf(*r.collider);
    core::Quat q = core::Quat::Identity();
    core::Vec3 s = core::Vec3::One();
    for (const Transform* t = &r.collider->transform(); t != nullptr && t != bodyTransform; t = t->parent()) {
        p = t->localPosition() + t->localRotation() * core::Vec3::Scale(t->localScale(), p);
        q = t->localRotation() * q;
        s = core::Vec3::Scale(t->localScale(), s);
    }
    const core::Vec3 bodyScale = bodyTransform->lossyScale();
    return {core::Vec3::Scale(bodyScale, p), q, core::Vec3::Scale(bodyScale, s)};
}

bool WorldImpl::ReportBadPose(bool& reported, const GameObject& object, const char* type) {
    if (!reported) {
        core::Log::Error(object.Path() + " (" + type +
                         "): the transform's position, rotation or scale is not finite; the physics scene keeps the "
                         "last valid pose");
        reported = true;
    }
    return false;
}

const std::vector<BodyRecord*>& WorldImpl::BodiesInWorld() {
    if (bodiesInWorldStale_) {
        bodiesInWorld_.clear();
        for (auto& b : bodies_) {
            if (b->inWorld) bodiesInWorld_.push_back(b.get());
        }
        bodiesInWorldStale_ = false;
    }
    return bodiesInWorld_;
}

void WorldImpl::SyncTransforms() {
    // A pass may rebuild its body (out and in again), never join another: the list holds.
    for (BodyRecord* bp : BodiesInWorld()) {
        BodyRecord& b = *bp;
        if (!b.inWorld) continue;
        const Rigidbody& rb = *b.rigidbody;
        const Transform& t = *b.transform;
        // Transforms untouched since the last look give the same pose to the bit: skip them.
        const bool moved = b.syncedAt == kUnsynced || t.ChangedSince(b.syncedAt);
        if (moved) b.syncedAt = Transform::Now();
        const Pose p = moved ? Pose{t.position(), t.rotation(), t.lossyScale()} : b.pose;
        // An unmoved body keeps its pose (always a finite one): nothing to compare.
        if (moved && p != b.pose) {
            if (!p.IsFinite()) {
                ReportBadPose(b.badPoseReported, rb.gameObject(), "Rigidbody");
            } else {
                b.badPoseReported = false;
                if (rb.isKinematic_) {
                    b.motion.target = ToTransform(p) * b.offset;
                } else {
                    b.body->setCenterOfMassTransform(ToTransform(p) * b.offset);  // teleport; velocity kept
                    b.body->activate(true);
                }
                b.pose = p;
                aabbsStale_ = true;
            }
        }
        for (ColliderRecord* c : b.children) {
            // The pose in the body reads the transforms below the body and the body's scale.
            if (c->syncedAt != kUnsynced && !c->transform->ChangedSince(c->syncedAt, &t) &&
                !t.ScaleChangedSince(c->syncedAt)) {
                continue;
            }
            c->syncedAt = Transform::Now();
            const Pose r = PoseInBody(*c, b);
            if (r == c->pose) continue;
            if (!r.IsFinite()) {
                ReportBadPose(c->badPoseReported, c->collider->gameObject(), c->collider->type().name.c_str());
                continue;
            }
            c->badPoseReported = false;
            if (r.scale != c->builtScale) {
                c->shapeDirty = true;  // rebuilt at its new size by the flush below
                Queue(*c);
            } else if (b.direct) {
                MarkForRebuild(b);  // the centre of mass moves with the collider
            } else {
                b.compound->updateChildTransform(c->childIndex, ToTransform(r), true);
                b.body->activate(true);
            }
            c->pose = r;
        }
        if (b.compoundDirty) RebuildBody(b);
    }
    // Colliders of their own come grouped by parent (a prop's parts, a row of walls): the
    // parents' latest change is read once for a run of siblings (nothing here moves one).
    const Transform* parent = nullptr;
    std::uint64_t parentChanged = 0;
    for (ColliderRecord* c : ownObjects_) {
        const Transform& t = *c->transform;
        if (t.parent() != parent) {
            parent = t.parent();
            parentChanged = parent != nullptr ? parent->ChangeStamp() : 0;
        }
        if (c->syncedAt != kUnsynced && t.OwnChangeStamp() <= c->syncedAt && parentChanged <= c->syncedAt) continue;
        c->syncedAt = Transform::Now();
        const Pose w = WorldPose(*c);
        if (w == c->pose) continue;
        if (!w.IsFinite()) {
            ReportBadPose(c->badPoseReported, c->collider->gameObject(), c->collider->type().name.c_str());
            continue;
        }
        c->badPoseReported = false;
        c->pose = w;
        if (w.scale != c->builtScale) {
            c->shapeDirty = true;
            Queue(*c);
            continue;
        }
        // Its box is made again here: one the last refresh kept back is superseded.
        if (!boxesLeft_.empty()) {
            const auto it = std::find_if(boxesLeft_.begin(), boxesLeft_.end(),
                                         [c](const LeftBox& b) { return b.object == c->object.get(); });
            if (it != boxesLeft_.end()) boxesLeft_.erase(it);
        }
        c->object->setWorldTransform(ToTransform(w));
        c->object->setInterpolationWorldTransform(c->object->getWorldTransform());
        world_->updateSingleAabb(c->object.get());
        if (c->body == nullptr) WakeStatic(*c);
    }
    Flush();  // rescaled shapes
}

void WorldImpl::ApplyUserVelocities(float dt) {
    // Bodies out of the world were cleared of awakeForStep as they left.
    for (BodyRecord* bp : BodiesInWorld()) {
        BodyRecord& b = *bp;
        b.awakeForStep = false;
        if (!b.inWorld) continue;
        Rigidbody& rb = *b.rigidbody;
        btRigidBody& body = *b.body;
        if (rb.isKinematic_) {
            rb.hasPending_ = false;
            b.stepVelocity = ToVec(body.getLinearVelocity());
            continue;
        }
        if (rb.hasPending_) body.activate(true);
        if (!body.isActive()) {
            b.stepVelocity = {};
            continue;
        }
        b.awakeForStep = true;
        core::Vec3 v = ToVec(body.getLinearVelocity());
        core::Vec3 w = ToVec(body.getAngularVelocity());
        if (rb.hasPending_) {
            constexpr int kForce = static_cast<int>(ForceMode::Force);
            constexpr int kAcceleration = static_cast<int>(ForceMode::Acceleration);
            constexpr int kImpulse = static_cast<int>(ForceMode::Impulse);
            constexpr int kVelocityChange = static_cast<int>(ForceMode::VelocityChange);
            const float inverseMass = 1.0f / rb.mass_;
            v += (rb.pendingForce_[kForce] * inverseMass + rb.pendingForce_[kAcceleration]) * dt +
                 rb.pendingForce_[kImpulse] * inverseMass + rb.pendingForce_[kVelocityChange];
            const btVector3 angularImpulse = ToBt(rb.pendingTorque_[kForce] * dt + rb.pendingTorque_[kImpulse]);
            w += ToVec(body.getInvInertiaTensorWorld() * angularImpulse) + rb.pendingTorque_[kAcceleration] * dt +
                 rb.pendingTorque_[kVelocityChange];
            for (int i = 0; i < 4; ++i) rb.pendingForce_[i] = rb.pendingTorque_[i] = {};
            rb.hasPending_ = false;
        }
        if (rb.useGravity_) v += gravity * dt;
        v *= std::max(0.0f, 1.0f - rb.drag_ * dt);
        w *= std::max(0.0f, 1.0f - rb.angularDrag_ * dt);
        const float speed = w.Length();
        if (speed > rb.maxAngularVelocity_ && speed > 0.0f) w *= rb.maxAngularVelocity_ / speed;
        const btVector3 v2 = ToBt(v) * body.getLinearFactor();
        const btVector3 w2 = ToBt(w) * body.getAngularFactor();
        body.setLinearVelocity(v2);
        body.setAngularVelocity(w2);
        b.stepVelocity = ToVec(v2);
    }
}

void WorldImpl::WriteBack() {
    // Bodies come grouped by parent (the characters, a prop's fragments): the parents' turn is
    // worked out once for a run of siblings, again when a write moved one of the parents.
    const Transform* parent = nullptr;
    std::uint64_t parentRead = 0;
    core::Quat parentRotation;
    bool parentsPlain = false;  // the groups bodies are kept in: no walk up them for a position
    for (BodyRecord* bp : BodiesInWorld()) {
        BodyRecord& b = *bp;
        if (!b.inWorld || b.rigidbody->isKinematic_) continue;
        // Bodies an island woke during the step moved too.
        if (!b.awakeForStep && !b.body->isActive()) continue;
        const btTransform& world = b.body->getWorldTransform();
        Transform& t = *b.transform;
        const Transform* p = t.parent();
        if (p != nullptr && (p != parent || p->ChangedSince(parentRead))) {
            parent = p;
            parentRead = Transform::Now();
            parentRotation = p->rotation();
            parentsPlain = p->PlainToRoot();
        }
        // Keep what the transform reads back, so an untouched transform compares equal next step.
        BodyRecord::KeptTurn& kept = b.keptTurn;
        if (kept.valid && kept.parent == p && SameBits(kept.basis, world.getBasis()) &&
            (p == nullptr || std::memcmp(&kept.parentRotation, &parentRotation, sizeof(core::Quat)) == 0)) {
            // The origin as ObjectTransform() makes it; the turn as the last time.
            t.SetPositionWithLocalRotation(ToVec(world(b.offsetInverse.getOrigin())), kept.local, b.pose.position,
                                           p != nullptr && parentsPlain);
            b.pose.rotation = kept.read;
        } else {
            const btTransform bt = b.ObjectTransform();
            t.SetPositionAndRotation(ToVec(bt.getOrigin()), ToQuat(bt.getRotation()), parentRotation, b.pose.position,
                                     b.pose.rotation, p != nullptr && parentsPlain);
            kept = {true, world.getBasis(), p, parentRotation, t.localRotation(), b.pose.rotation};
        }
        // The pose matches the transforms again (the scale is untouched by the step).
        if (b.syncedAt != kUnsynced) b.syncedAt = Transform::Now();
    }
}

void WorldImpl::Step(float dt) {
    Flush();
    SyncTransforms();
    ApplyUserVelocities(dt);
    LeaveBoxesToTheStep();
    if (stepObserver != nullptr) stepObserver->BeforeBulletStep(*world_);
    const auto bulletStart = std::chrono::steady_clock::now();
    world_->stepSimulation(dt, 1, dt);
    bulletSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - bulletStart).count();
    ++steps;
    for (ColliderRecord* r : wokenStatics_) r->object->forceActivationState(ISLAND_SLEEPING);
    wokenStatics_.clear();
    WriteBack();
    aabbsStale_ = true;
    contacts.Collect(*dispatcher_);
    contacts.Dispatch();
}

}  // namespace engine::physics_detail
