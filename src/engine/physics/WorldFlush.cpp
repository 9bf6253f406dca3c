// WorldImpl: the flush, which applies pending joins, leaves, shape and mode changes and
// rebuilds bodies.
#include <algorithm>
#include <cstring>
#include <string>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "core/Log.h"
#include "engine/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

namespace {

std::string Describe(const Component& c) { return c.gameObject().Path() + " (" + c.type().name + ")"; }

}  // namespace

void WorldImpl::Flush() {
    if (pendingBodies_.empty() && pendingColliders_.empty()) return;
    // Bodies first: they decide where colliders go. ProcessBody only queues colliders.
    for (std::size_t i = 0; i < pendingBodies_.size(); ++i) ProcessBody(*pendingBodies_[i]);
    pendingBodies_.clear();
    for (std::size_t i = 0; i < pendingColliders_.size(); ++i) ProcessCollider(*pendingColliders_[i]);
    pendingColliders_.clear();
    // Most flushes (a fragment joining, a collider leaving) rebuild nothing: the walk over
    // every record, hundreds of them out of the cache, is taken only when one may be due.
    if (rebuildsMayBeDue_) {
        rebuildsMayBeDue_ = false;
        for (auto& b : bodies_) {
            if (b->compoundDirty && b->wantsWorld) RebuildBody(*b);
        }
    }
    FreeRetiredShapes();
}

void WorldImpl::FreeRetiredShapes() {
    if (stepObserver != nullptr) {
        for (auto& shape : retired_) {
            if (shape) stepObserver->Keep(std::move(shape));
        }
    }
    retired_.clear();
}

void WorldImpl::PrepareQuery() {
    Flush();
    if (aabbsStale_) {
        RefreshBoxes();
        aabbsStale_ = false;
    }
}

namespace {

// Boxes past these (a diagonal of 10^5, a body at 10^5 per second) are left to Bullet at once:
// far below the size at which Bullet takes an object out of the simulation instead.
constexpr btScalar kLargeBox = btScalar(1e10);
constexpr btScalar kFastBody = btScalar(1e10);

bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a[0], &b[0], 3 * sizeof(btScalar)) == 0; }

bool SameBits(const btTransform& a, const btTransform& b) {
    return SameBits(a.getOrigin(), b.getOrigin()) && SameBits(a.getBasis()[0], b.getBasis()[0]) &&
           SameBits(a.getBasis()[1], b.getBasis()[1]) && SameBits(a.getBasis()[2], b.getBasis()[2]);
}

}  // namespace

// Bullet's own refresh (updateAabbs) gives every awake object its box, as updateSingleAabb makes
// it, in the world's order. A box that stays inside its tree leaf changes no tree and makes no
// pair: the broadphase only keeps the box and moves the proxy to the front of the current
// stage's list. The next step's refresh does the same again for every object awake then, in the
// same order and at the same stage (the stage moves on only after it), and overwrites both. So
// when every box stays in its leaf they are kept here instead, and the step's refresh makes them
// moot: the trees, the pairs and what a ray meets are the same to the bit. Whatever could leave
// one of those objects out of that refresh or reorder the lists first (a join, a leave, a body
// put to sleep) hands them to Bullet before it happens (SettleBoxes), in the refresh's order.
void WorldImpl::RefreshBoxes() {
    SettleBoxes();
    if (!keepBoxesForTheStep) {
        world_->updateAabbs();
        return;
    }
    const btCollisionObjectArray& objects = world_->getCollisionObjectArray();
    const int count = objects.size();
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    const bool continuous = world_->getDispatchInfo().m_useContinuous;
    int i = 0;
    for (; i < count; ++i) {
        // Each box reads the object, its shape, its proxy and the proxy's leaf, one after the
        // other and none of them in the cache: asked for a few objects ahead, stage by stage.
        if (i + 6 < count) {
            const char* ahead = reinterpret_cast<const char*>(objects[i + 6]);
            for (int line = 0; line < 4; ++line) __builtin_prefetch(ahead + 64 * line);
        }
        if (i + 3 < count) {
            __builtin_prefetch(objects[i + 3]->getCollisionShape());
            __builtin_prefetch(objects[i + 3]->getBroadphaseHandle());
        }
        if (i + 1 < count && objects[i + 1]->getBroadphaseHandle() != nullptr) {
            __builtin_prefetch(static_cast<const btDbvtProxy*>(objects[i + 1]->getBroadphaseHandle())->leaf);
        }
        btCollisionObject* o = objects[i];
        if (!o->isActive()) continue;  // setForceUpdateAllAabbs(false): the awake ones only
        LeftBox box{o, {}, {}};
        const btCollisionShape& shape = *o->getCollisionShape();
        const btTransform& pose = o->getWorldTransform();
        shape.getAabb(pose, box.min, box.max);
        box.min -= threshold;
        box.max += threshold;
        // Bodies that moved or were placed last have the same interpolation pose to the bit,
        // whose box is the same again.
        if (continuous && o->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
            !o->isStaticOrKinematicObject() && !SameBits(o->getInterpolationWorldTransform(), pose)) {
            btVector3 min, max;
            shape.getAabb(o->getInterpolationWorldTransform(), min, max);
            min -= threshold;
            max += threshold;
            box.min.setMin(min);
            box.max.setMax(max);
        }
        const auto& proxy = *static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
        if (proxy.stage == btDbvtBroadphase::STAGECOUNT || !((box.max - box.min).length2() < kLargeBox) ||
            !proxy.leaf->volume.Contain(btDbvtVolume::FromMM(box.min, box.max))) {
            break;
        }
        boxesLeft_.push_back(box);
    }
    if (i == count) return;
    // A box leaves its leaf: Bullet's own refresh, in order, with the boxes made so far.
    SettleBoxesNow();
    for (; i < count; ++i) {
        if (objects[i]->isActive()) world_->updateSingleAabb(objects[i]);
    }
}

void WorldImpl::SettleBoxesNow() {
    btBroadphaseInterface& broadphase = *world_->getBroadphase();
    for (const LeftBox& b : boxesLeft_) broadphase.setAabb(b.object->getBroadphaseHandle(), b.min, b.max, dispatcher_.get());
    boxesLeft_.clear();
}

void WorldImpl::LeaveBoxesToTheStep() {
    if (boxesLeft_.empty()) return;
    // A body whose box overflows is taken out of the simulation by the step's refresh instead
    // of getting a box: one fast enough to come near that has its box handed over now.
    for (const LeftBox& b : boxesLeft_) {
        const btRigidBody* body = btRigidBody::upcast(b.object);
        if (body != nullptr && body->getLinearVelocity().length2() > kFastBody) {
            SettleBoxesNow();
            return;
        }
    }
    boxesLeft_.clear();
}

void WorldImpl::ProcessBody(BodyRecord& b) {
    b.queued = false;
    Rigidbody& rb = *b.rigidbody;
    if (!b.wantsWorld) {
        if (!b.inWorld) return;
        RemoveBodyFromWorld(b);  // the Bullet body keeps its velocity for when it returns
        for (int i = 0; i < 4; ++i) rb.pendingForce_[i] = rb.pendingTorque_[i] = {};
        rb.hasPending_ = false;
        // Let go of the colliders' shapes: they may be rebuilt before the body returns.
        b.body->setCenterOfMassTransform(b.ObjectTransform());
        b.body->setCollisionShape(b.placeholder.get());
        b.SetOffset(btTransform::getIdentity());
        b.direct = false;
        btCompoundShape& compound = *b.compound;
        while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
        for (ColliderRecord* c : b.children) {
            c->body = nullptr;
            c->childIndex = -1;
            --collidersInWorld;
            Queue(*c);
        }
        b.children.clear();
        for (ColliderRecord* c : b.triggers) {
            if (c->objectInWorld) RemoveObjectFromWorld(*c);
            c->body = nullptr;
            Queue(*c);
        }
        b.triggers.clear();
        MarkForRebuild(b);
        return;
    }
    if (!b.inWorld) {
        // Joining: start where the transform is, with the velocity it had when it left.
        const Transform& t = rb.transform();
        Pose p{t.position(), t.rotation(), t.lossyScale()};
        if (!p.IsFinite()) {
            ReportBadPose(b.badPoseReported, rb.gameObject(), "Rigidbody");
            p = Pose{};
        }
        b.pose = p;
        b.syncedAt = kUnsynced;
        b.body->setCenterOfMassTransform(ToTransform(p) * b.offset);
        b.motion.target = b.body->getWorldTransform();
        QueueCollidersUnder(b);
    }
    MarkForRebuild(b);
}

void WorldImpl::QueueCollidersUnder(BodyRecord& b) {
    struct Walker {
        WorldImpl& world;
        void Visit(const Transform& t) {
            for (const auto& comp : t.gameObject().components()) {
                if (auto* c = dynamic_cast<Collider*>(comp.get()); c != nullptr && c->record_ != nullptr) {
                    world.Queue(*c->record_);
                }
            }
            for (const Transform* child : t.children()) Visit(*child);
        }
    } walker{*this};
    walker.Visit(b.rigidbody->transform());
}

BodyRecord* WorldImpl::ResolveBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t != nullptr; t = t->parent()) {
        for (const auto& comp : t->gameObject().components()) {
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                rb != nullptr && rb->record_ != nullptr && rb->record_->wantsWorld) {
                return rb->record_;
            }
        }
    }
    return nullptr;
}

void WorldImpl::ProcessCollider(ColliderRecord& r) {
    r.queued = false;
    if (!r.wantsWorld) {
        Detach(r);
        return;
    }
    Collider& c = *r.collider;
    BodyRecord* body = ResolveBody(c);
    const bool attached = r.childIndex >= 0 || r.objectInWorld;
    if (!r.shapeDirty && body == r.body && c.isTrigger_ == r.builtTrigger && (attached || r.shape == nullptr)) return;
    Detach(r);
    const bool child = body != nullptr && !c.isTrigger_;
    const Pose pose = child ? PoseInBody(r, *body) : WorldPose(r);
    if (!pose.IsFinite()) {
        ReportBadPose(r.badPoseReported, c.gameObject(), c.type().name.c_str());
        r.shapeDirty = true;  // try again once the transform is sane
        return;
    }
    if (ShapeFits(r, pose.scale)) {
        // The shape made earlier (prepared at load, or before the collider last left) serves.
        r.builtScale = pose.scale;
        r.builtTrigger = c.isTrigger_;
    } else if (!BuildShape(r, pose.scale)) {
        return;
    }
    if (child && c.kind() == ColliderKind::Mesh && !static_cast<const MeshCollider&>(c).convex()) {
        core::Log::Error(Describe(c) +
                         ": a non-convex mesh collider cannot belong to a rigid body (make it convex, or "
                         "remove the body); the collider is left out");
        retired_.push_back(std::move(r.shape));
        return;
    }
    Attach(r, body);
}

bool WorldImpl::BuildShape(ColliderRecord& r, core::Vec3 scale) {
    const Collider& c = *r.collider;
    const std::shared_ptr<Mesh> mesh = MeshOf(c);
    // Taken out of the body already (Detach), the old shape is made over at the new size where
    // it can be; a recording observer keeps retired shapes as they were, so not then.
    if (stepObserver == nullptr && ShapeCache::RemakeInPlace(r.shape, c, scale)) {
        r.shapeDirty = false;
        r.builtScale = scale;
        r.builtMesh = mesh.get();
        r.builtTrigger = c.isTrigger_;
        return true;
    }
    std::string problem;
    std::unique_ptr<btCollisionShape> shape = shapes_.Build(c, scale, mesh, problem);
    if (r.shape) retired_.push_back(std::move(r.shape));
    r.shapeDirty = false;
    r.builtScale = scale;
    r.builtMesh = mesh.get();
    r.builtTrigger = c.isTrigger_;
    if (!shape) {
        core::Log::Error(Describe(c) + ": " + problem + "; the collider is left out");
        return false;
    }
    r.shape = std::move(shape);
    return true;
}

void WorldImpl::Detach(ColliderRecord& r) {
    if (r.body != nullptr) {
        BodyRecord& b = *r.body;
        if (r.childIndex >= 0) {
            // Take the shape out of the body now, so it never points at a retired shape.
            if (b.direct) {
                b.body->setCollisionShape(b.placeholder.get());
            } else if (r.shape) {
                b.compound->removeChildShape(r.shape.get());
            }
            EraseValue(b.children, &r);
            MarkForRebuild(b);
            --collidersInWorld;
        } else {
            EraseValue(b.triggers, &r);
        }
        r.body = nullptr;
        r.childIndex = -1;
    }
    if (r.objectInWorld) RemoveObjectFromWorld(r);
}

void WorldImpl::Attach(ColliderRecord& r, BodyRecord* body) {
    const Collider& c = *r.collider;
    if (body != nullptr && !c.isTrigger_) {
        r.body = body;
        r.childIndex = static_cast<int>(body->children.size());
        body->children.push_back(&r);
        MarkForRebuild(*body);
        r.pose = PoseInBody(r, *body);
        r.syncedAt = kUnsynced;
        ++collidersInWorld;
        return;
    }
    if (!r.object) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setUserPointer(&r);
        r.object->setUserIndex(kObjectCollider);
    }
    btCollisionObject& o = *r.object;
    o.setCollisionShape(r.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (body != nullptr) {
        // A trigger riding on a body: moved with it, always awake, pushing nothing.
        flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.forceActivationState(DISABLE_DEACTIVATION);
        r.group = kGroupTriggerBody;
        r.body = body;
        body->triggers.push_back(&r);
    } else {
        // Static objects count as asleep, so pairs with sleeping bodies skip the narrow phase;
        // a new one is awake for its first step.
        o.forceActivationState(ISLAND_SLEEPING);
        WakeStatic(r);
        r.group = c.isTrigger_ ? kGroupTriggerStatic : kGroupStatic;
    }
    o.setCollisionFlags(flags);
    ApplyMaterial(o, c);
    r.pose = WorldPose(r);
    r.syncedAt = kUnsynced;
    o.setWorldTransform(ToTransform(r.pose));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    SettleBoxes();
    world_->addCollisionObject(&o, r.group, MaskOf(r.group));
    r.objectInWorld = true;
    ownObjects_.push_back(&r);
    ++collidersInWorld;
}

void WorldImpl::WakeStatic(ColliderRecord& r) {
    if (r.object->getActivationState() == ACTIVE_TAG) return;
    r.object->forceActivationState(ACTIVE_TAG);
    wokenStatics_.push_back(&r);
}

void WorldImpl::RemoveObjectFromWorld(ColliderRecord& r) {
    SettleBoxes();
    world_->removeCollisionObject(r.object.get());
    r.objectInWorld = false;
    EraseValue(ownObjects_, &r);
    EraseValue(wokenStatics_, &r);
    --collidersInWorld;
}

void WorldImpl::RemoveBodyFromWorld(BodyRecord& b) {
    if (!b.inWorld) return;
    SettleBoxes();
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
    b.awakeForStep = false;
    bodiesInWorldStale_ = true;
    --bodiesInWorld;
}

void WorldImpl::AddBodyToWorld(BodyRecord& b) {
    SettleBoxes();
    world_->addRigidBody(b.body.get(), b.group, MaskOf(b.group));
    b.inWorld = true;
    bodiesInWorldStale_ = true;
    ++bodiesInWorld;
}

void WorldImpl::RebuildBody(BodyRecord& b) {
    b.compoundDirty = false;
    RemoveBodyFromWorld(b);
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    const btTransform objectPose = b.ObjectTransform();
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    // Registration order, whatever order the colliders (re)joined in.
    std::sort(b.children.begin(), b.children.end(),
              [](const ColliderRecord* x, const ColliderRecord* y) { return x->serial < y->serial; });
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        ColliderRecord& c = *b.children[i];
        c.childIndex = static_cast<int>(i);
        c.pose = PoseInBody(c, b);
        c.syncedAt = kUnsynced;
    }
    btCollisionShape* shape = b.placeholder.get();
    b.SetOffset(btTransform::getIdentity());
    b.direct = b.children.size() == 1;
    if (b.direct) {
        shape = b.children[0]->shape.get();
        b.SetOffset(ToTransform(b.children[0]->pose));
    } else if (!b.children.empty()) {
        for (ColliderRecord* c : b.children) compound.addChildShape(ToTransform(c->pose), c->shape.get());
        shape = &compound;
    }
    body.setCollisionShape(shape);
    body.setCenterOfMassTransform(objectPose * b.offset);

    const bool kinematic = rb.isKinematic_;
    btVector3 inertia(0, 0, 0);
    if (!kinematic) shape->calculateLocalInertia(rb.mass_, inertia);
    body.setMassProps(kinematic ? 0 : rb.mass_, inertia);  // mass 0 sets the static flag...
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;  // ...which a kinematic body must not have
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    if (kinematic) {
        body.forceActivationState(DISABLE_DEACTIVATION);
        b.motion.target = body.getWorldTransform();
        body.setMotionState(&b.motion);  // reads the target back: the pose stays
    } else {
        // Only a kinematic body reads its motion state; a dynamic one would make Bullet write
        // it an interpolated pose after every step for nobody.
        body.setMotionState(nullptr);
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);  // a body that lost a collider may have to fall now
    }
    // A body's material is its first solid collider's.
    if (!b.children.empty()) ApplyMaterial(body, *b.children[0]->collider);
    ApplyLocks(b);
    b.group = b.children.empty() ? 0 : (kinematic ? kGroupKinematic : kGroupDynamic);
    AddBodyToWorld(b);
    aabbsStale_ = true;
}

}  // namespace engine::physics_detail
