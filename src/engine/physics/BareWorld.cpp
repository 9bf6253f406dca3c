#include "engine/physics/BareWorld.h"

#include <algorithm>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMemory.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics_detail::MaskOf;
using physics_detail::ToBt;
using physics_detail::ToVec;

struct BareWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btVector3> forces;
    std::vector<float> drags;
    std::vector<std::unique_ptr<btMotionState>> copiedMotions;

    ~Impl() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
    }
};

BareWorld::BareWorld() : impl_((physics_detail::BulletMemory::Install(), std::make_unique<Impl>())) {
    impl_->world.setGravity(btVector3(0, -9.81f, 0));
    impl_->world.setForceUpdateAllAabbs(false);
}

BareWorld::~BareWorld() = default;

std::unique_ptr<BareWorld> BareWorld::CopyOf(PhysicsWorld& source, std::vector<const Rigidbody*>& bodies) {
    auto copy = std::make_unique<BareWorld>();
    Impl& to = *copy->impl_;
    bodies.clear();
    btDiscreteDynamicsWorld& from = source.impl().world();
    to.world.setGravity(from.getGravity());
    const btCollisionObjectArray& objects = from.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        const int group = proxy != nullptr ? proxy->m_collisionFilterGroup : physics_detail::kGroupStatic;
        const int mask = proxy != nullptr ? proxy->m_collisionFilterMask : MaskOf(group);
        const btRigidBody* rb = btRigidBody::upcast(o);
        if (rb == nullptr) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
            object->setWorldTransform(o->getWorldTransform());
            object->setCollisionFlags(o->getCollisionFlags());
            object->forceActivationState(o->getActivationState());
            to.world.addCollisionObject(object.get(), group, mask);
            to.statics.push_back(std::move(object));
            continue;
        }
        const float mass = rb->getInvMass() > 0.0f ? 1.0f / rb->getInvMass() : 0.0f;
        auto motion = std::make_unique<btDefaultMotionState>(rb->getWorldTransform());
        btRigidBody::btRigidBodyConstructionInfo info(
            mass, motion.get(), const_cast<btCollisionShape*>(rb->getCollisionShape()), btVector3(0, 0, 0));
        const btVector3 inverse = rb->getInvInertiaDiagLocal();
        info.m_localInertia = btVector3(inverse.x() > 0 ? 1 / inverse.x() : 0, inverse.y() > 0 ? 1 / inverse.y() : 0,
                                        inverse.z() > 0 ? 1 / inverse.z() : 0);
        info.m_linearSleepingThreshold = rb->getLinearSleepingThreshold();
        info.m_angularSleepingThreshold = rb->getAngularSleepingThreshold();
        info.m_friction = rb->getFriction();
        info.m_restitution = rb->getRestitution();
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(rb->getCollisionFlags());
        body->setLinearFactor(rb->getLinearFactor());
        body->setAngularFactor(rb->getAngularFactor());
        body->setLinearVelocity(rb->getLinearVelocity());
        body->setAngularVelocity(rb->getAngularVelocity());
        body->setFlags(rb->getFlags());
        body->setGravity(rb->getGravity());
        body->forceActivationState(rb->getActivationState());
        to.world.addRigidBody(body.get(), group, mask);
        const auto* record = rb->getUserIndex() == physics_detail::kObjectBody
                                 ? static_cast<const physics_detail::BodyRecord*>(rb->getUserPointer())
                                 : nullptr;
        bodies.push_back(record != nullptr ? record->rigidbody : nullptr);
        to.copiedMotions.push_back(std::move(motion));
        to.bodies.push_back(std::move(body));
        to.forces.emplace_back(0, 0, 0);
        to.drags.push_back(0.0f);
    }
    return copy;
}

int BareWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

void BareWorld::SetVelocity(int index, core::Vec3 velocity) {
    btRigidBody& b = *impl_->bodies[static_cast<std::size_t>(index)];
    b.setLinearVelocity(ToBt(velocity) * b.getLinearFactor());
    b.activate(true);
}

void BareWorld::AddStaticBox(core::Vec3 centre, core::Vec3 size, bool trigger) {
    auto shape = std::make_unique<btBoxShape>(ToBt(size * 0.5f));
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape.get());
    object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->forceActivationState(ISLAND_SLEEPING);
    const int group = trigger ? physics_detail::kGroupTriggerStatic : physics_detail::kGroupStatic;
    impl_->world.addCollisionObject(object.get(), group, MaskOf(group));
    impl_->shapes.push_back(std::move(shape));
    impl_->statics.push_back(std::move(object));
}

int BareWorld::AddCharacter(core::Vec3 centre, float radius, float height, float mass, float drag) {
    auto shape = std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2.0f * radius));
    auto motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, motion.get(), shape.get(), inertia);
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    auto body = std::make_unique<btRigidBody>(info);
    body->setAngularFactor(btVector3(0, 0, 0));
    impl_->world.addRigidBody(body.get(), physics_detail::kGroupDynamic, MaskOf(physics_detail::kGroupDynamic));
    impl_->shapes.push_back(std::move(shape));
    impl_->motions.push_back(std::move(motion));
    impl_->bodies.push_back(std::move(body));
    impl_->forces.emplace_back(0, 0, 0);
    impl_->drags.push_back(drag);
    return static_cast<int>(impl_->bodies.size()) - 1;
}

void BareWorld::AddForce(int index, core::Vec3 force) {
    impl_->forces[static_cast<std::size_t>(index)] += ToBt(force);
    impl_->bodies[static_cast<std::size_t>(index)]->activate(true);
}

core::Vec3 BareWorld::Velocity(int index) const {
    return ToVec(impl_->bodies[static_cast<std::size_t>(index)]->getLinearVelocity());
}

core::Vec3 BareWorld::Position(int index) const {
    return ToVec(impl_->bodies[static_cast<std::size_t>(index)]->getWorldTransform().getOrigin());
}

int BareWorld::Step(float dt) {
    for (std::size_t i = 0; i < impl_->bodies.size(); ++i) {
        btRigidBody& b = *impl_->bodies[i];
        b.applyCentralForce(impl_->forces[i]);
        impl_->forces[i].setZero();
        // The same drag law as our layer, so both worlds move alike.
        b.setLinearVelocity(b.getLinearVelocity() * std::max(0.0f, 1.0f - impl_->drags[i] * dt));
    }
    impl_->world.stepSimulation(dt, 1, dt);
    int touching = 0;
    const int manifolds = impl_->dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = impl_->dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            if (m->getContactPoint(j).getDistance() <= physics_detail::ContactTracker::kTouchDistance) ++touching;
        }
    }
    return touching;
}

}  // namespace engine
