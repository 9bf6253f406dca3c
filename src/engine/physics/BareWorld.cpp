#include "engine/physics/BareWorld.h"

#include <algorithm>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMemory.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsInternals.h"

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
