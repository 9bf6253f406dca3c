/*
 * Runs a bare Bullet world, either filled by hand with static boxes and capsule characters or
 * replaying steps recorded from a PhysicsWorld. While a Recording is attached, its Data is called
 * before each Bullet step and stores one Entry per object, plus a new Setup when the object's
 * configuration changed. Replaying makes a world with copies of the recorded objects; ReplayStep
 * puts them into the recorded state and then calls Step, which hand-filled worlds call directly.
 * The copies use the recorded shapes and the world reads the recording in place, so the Recording
 * must outlive it.
 */
#include "engine/physics/BareWorld.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMemory.h"
#include "engine/physics/CapsuleBoxCollision.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics_detail::BodyRecord;
using physics_detail::ColliderRecord;
using physics_detail::MaskOf;
using physics_detail::ToBt;
using physics_detail::ToVec;

// Declaration order matters: the world is built on the configuration, dispatcher, broadphase and
// solver above it, and objects come after the shapes and motion states they point to, so they are
// destroyed first. Bullet holds plain pointers; these vectors own the objects.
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
    // One slot per body, like drags: the force gathered since the last Step.
    std::vector<btVector3> forces;
    std::vector<float> drags;
    // Replaying a recording: a copy of every object it saw, and which of the object's recorded
    // set-ups it is in the world with (-1: out).
    const Recording::Data* recording = nullptr;
    // Indexed by the recording's object index, as are current and seenAt.
    std::vector<std::unique_ptr<btCollisionObject>> copies;
    std::vector<int> current;
    std::vector<int> seenAt;  // the replayed step that last listed the copy
    int replayed = 0;
    std::unique_ptr<btOverlapFilterCallback> filter;

    // The game's own pair tests, so that a replay costs what the game's step does.
    Impl() { physics_detail::RegisterOwnAlgorithms(dispatcher); }
    // The object vectors are declared after the world and so are destroyed before it; whatever is
    // still registered has to leave here, or the world would be torn down holding dangling
    // pointers.
    ~Impl() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
        for (std::size_t i = 0; i < copies.size(); ++i) {
            if (current[i] >= 0) world.removeCollisionObject(copies[i].get());
        }
    }
};

// ---- recording ----

namespace {

/// One way an object was set up in the recorded world; a new one is recorded whenever any of
/// it changes (a body rebuilt with another shape, group or mass, say).
struct Setup {
    int object = 0;  // index of the copy
    // Borrowed from the recorded world. Data::Keep takes over shapes that world lets go of, so the
    // pointer stays usable and its address is not reused for another shape.
    const btCollisionShape* shape = nullptr;
    int group = 0;
    int mask = 0;
    int flags = 0;
    int owner = -1;  // the copy of the body it belongs to, for the overlap filter; -1: none
    bool body = false;
    btScalar inverseMass = 0;
    btVector3 inverseInertia{0, 0, 0};
    btVector3 linearFactor{1, 1, 1};
    btVector3 angularFactor{1, 1, 1};
    btScalar friction = 0;
    btScalar restitution = 0;
    btScalar linearSleeping = 0;
    btScalar angularSleeping = 0;
    int bodyFlags = 0;

    // Compares exactly, without tolerance. A field added to Setup has to be compared here too, or
    // a change in it alone would not be recorded.
    bool operator==(const Setup& o) const {
        return object == o.object && shape == o.shape && group == o.group && mask == o.mask && flags == o.flags &&
               owner == o.owner && body == o.body && inverseMass == o.inverseMass &&
               inverseInertia == o.inverseInertia && linearFactor == o.linearFactor &&
               angularFactor == o.angularFactor && friction == o.friction && restitution == o.restitution &&
               linearSleeping == o.linearSleeping && angularSleeping == o.angularSleeping && bodyFlags == o.bodyFlags;
    }
};

/// An object's state going into one step.
struct Entry {
    // Index into Data::setups.
    int setup = 0;
    int activation = 0;
    btScalar deactivationTime = 0;
    btTransform pose;
    // Bullet works out a kinematic body's velocity from the way between this pose and the current
    // one: 0.1 units apart in a step of 0.02 s gives 5 units per second.
    btTransform interpolationPose;
    btVector3 linear{0, 0, 0};
    btVector3 angular{0, 0, 0};
};

/// The body an object belongs to, as the game's overlap filter sees it.
const btCollisionObject* OwnerOf(const btCollisionObject* o) {
    // A body is its own owner, so its index can be matched against that of its attached colliders.
    if (o->getUserIndex() == physics_detail::kObjectBody) return o;
    if (o->getUserIndex() == physics_detail::kObjectCollider) {
        const BodyRecord* b = static_cast<const ColliderRecord*>(o->getUserPointer())->body;
        // A collider without a body has no owner and is recorded with -1.
        return b != nullptr ? b->body.get() : nullptr;
    }
    return nullptr;
}

/// Group and mask both ways, and a body never meets its own attached triggers (the owner is in
/// the copy's user index), like the game's filter.
class ReplayFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
        if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
        const int owner = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex();
        // A body with copy index 4 and a trigger owned by 4 are kept apart. The test for a
        // negative owner comes first because two ownerless objects, both -1, would otherwise count
        // as the same owner.
        return owner < 0 || owner != static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex();
    }
};

}  // namespace

struct BareWorld::Recording::Data final : physics_detail::StepObserver {
    std::vector<Setup> setups;
    std::vector<Entry> entries;
    std::vector<std::size_t> stepStarts;                        // entries of step i: [stepStarts[i], stepStarts[i + 1])
    std::unordered_map<const btCollisionObject*, int> objects;  // recorded object -> copy index
    // Index into setups of the newest one recorded for the copy, -1 before the first.
    std::vector<int> lastSetup;                                 // per copy
    std::vector<std::unique_ptr<btCollisionShape>> kept;        // let go of by the world meanwhile
    bool sceneGone = false;

    // Setups still point to the shape, so it has to live as long as the recording.
    void Keep(std::unique_ptr<btCollisionShape> shape) override { kept.push_back(std::move(shape)); }
    void SceneGone() override { sceneGone = true; }

    // The size is read before the insertion, so the first object gets 0 and the next 1. lastSetup
    // grows along with the map, which keeps one slot per index.
    int ObjectIndex(const btCollisionObject* o) {
        const auto [it, added] = objects.try_emplace(o, static_cast<int>(objects.size()));
        if (added) lastSetup.push_back(-1);
        return it->second;
    }

    void BeforeBulletStep(const btDiscreteDynamicsWorld& world) override {
        // Noted before any entry is added, so a step of an empty world still counts, with an empty
        // range.
        stepStarts.push_back(entries.size());
        const btCollisionObjectArray& list = world.getCollisionObjectArray();
        for (int i = 0; i < list.size(); ++i) {
            const btCollisionObject* o = list[i];
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            Setup s;
            s.object = ObjectIndex(o);
            s.shape = o->getCollisionShape();
            // An object without a broadphase proxy gets group and mask 0, which the replay filter
            // pairs with nothing.
            s.group = proxy != nullptr ? proxy->m_collisionFilterGroup : 0;
            s.mask = proxy != nullptr ? proxy->m_collisionFilterMask : 0;
            s.flags = o->getCollisionFlags();
            const btCollisionObject* owner = OwnerOf(o);
            // This may give the owner an index before its own entry is reached, or without it ever
            // having one.
            s.owner = owner != nullptr ? ObjectIndex(owner) : -1;
            s.friction = o->getFriction();
            s.restitution = o->getRestitution();
            Entry e;
            e.activation = o->getActivationState();
            e.deactivationTime = o->getDeactivationTime();
            e.pose = o->getWorldTransform();
            e.interpolationPose = o->getInterpolationWorldTransform();
            // Plain collision objects keep the defaults of Setup and Entry for everything in this
            // block.
            if (const btRigidBody* rb = btRigidBody::upcast(o)) {
                s.body = true;
                s.inverseMass = rb->getInvMass();
                s.inverseInertia = rb->getInvInertiaDiagLocal();
                s.linearFactor = rb->getLinearFactor();
                s.angularFactor = rb->getAngularFactor();
                s.linearSleeping = rb->getLinearSleepingThreshold();
                s.angularSleeping = rb->getAngularSleepingThreshold();
                s.bodyFlags = rb->getFlags();
                // A kinematic body is moved to its motion state's pose by the step itself.
                if (rb->isKinematicObject() && rb->getMotionState() != nullptr) {
                    rb->getMotionState()->getWorldTransform(e.pose);
                }
                e.linear = rb->getLinearVelocity();
                e.angular = rb->getAngularVelocity();
            }
            // Bound only after both ObjectIndex calls, since those can grow lastSetup and move its
            // storage.
            int& last = lastSetup[static_cast<std::size_t>(s.object)];
            // Only the newest setup is compared: an object that goes from A to B and back to A
            // gets three setups, not two.
            if (last < 0 || !(setups[static_cast<std::size_t>(last)] == s)) {
                last = static_cast<int>(setups.size());
                setups.push_back(s);
            }
            e.setup = last;
            entries.push_back(e);
        }
    }
};

// The world has a single observer slot, so a recording started later on the same world replaces
// this one.
BareWorld::Recording::Recording(PhysicsWorld& world) : world_(&world), data_(std::make_unique<Data>()) {
    world.impl().stepObserver = data_.get();
}

BareWorld::Recording::~Recording() { Stop(); }

// Ends the recording but keeps its steps for replay. Clearing world_ makes a second call, such as
// the destructor's, do nothing. The observer is reset only if it is still this recording's, so a
// newer one stays attached.
void BareWorld::Recording::Stop() {
    // Once the scene went the world has let go of this recording (and may be gone itself).
    if (world_ != nullptr && !data_->sceneGone && world_->impl().stepObserver == data_.get()) {
        world_->impl().stepObserver = nullptr;
    }
    world_ = nullptr;
}

int BareWorld::Recording::stepCount() const { return static_cast<int>(data_->stepStarts.size()); }

// Steps alone are not enough: setups point to shapes that, apart from those in kept, the recording
// does not own, so it cannot be replayed once the scene is gone.
bool BareWorld::Recording::replayable() const { return !data_->sceneGone && !data_->stepStarts.empty(); }

// ---- replaying ----

std::unique_ptr<BareWorld> BareWorld::Replaying(const Recording& recording) {
    auto bare = std::make_unique<BareWorld>();
    Impl& w = *bare->impl_;
    const Recording::Data& data = *recording.data_;
    w.recording = &data;
    // Gravity and damping come in with the recorded velocities, as in the game.
    w.world.setGravity(btVector3(0, 0, 0));
    w.filter = std::make_unique<ReplayFilter>();
    // Installed while the world is still empty, so every pair passes through it from the start.
    w.world.getPairCache()->setOverlapFilterCallback(w.filter.get());
    const std::size_t count = data.objects.size();
    w.copies.resize(count);
    w.current.assign(count, -1);
    w.seenAt.assign(count, -1);
    // The first setup of an object decides whether its copy is a rigid body. An object known only
    // as an owner has no setup; its copy stays null and never joins the world.
    for (const Setup& s : data.setups) {
        std::unique_ptr<btCollisionObject>& copy = w.copies[static_cast<std::size_t>(s.object)];
        if (copy) continue;
        if (s.body) {
            // Mass 1 only lasts until ReplayStep applies a setup. There is no motion state, so a
            // kinematic copy keeps the pose it is given instead of fetching one.
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, const_cast<btCollisionShape*>(s.shape));
            copy = std::make_unique<btRigidBody>(info);
        } else {
            copy = std::make_unique<btCollisionObject>();
        }
    }
    return bare;
}

// Needs a world made by Replaying and an index from 0 to stepCount() - 1. Every listed object is
// set to its recorded state first, so drift from earlier replayed steps does not add up. Returns
// the touching contact points, as Step does.
int BareWorld::ReplayStep(int index, float dt) {
    Impl& w = *impl_;
    const Recording::Data& data = *w.recording;
    const std::size_t step = static_cast<std::size_t>(index);
    const std::size_t begin = data.stepStarts[step];
    // The last step has no successor to mark its end. With 3 objects and then 5, stepStarts is {0,
    // 3} and the second step covers entries 3 to 7.
    const std::size_t end = step + 1 < data.stepStarts.size() ? data.stepStarts[step + 1] : data.entries.size();
    // A running count rather than the step index, so replaying the same step twice does not
    // mistake old marks for new ones. It starts at 1 and never equals the initial -1.
    const int stamp = ++w.replayed;
    // Leaves first, then joins in the recorded world's order.
    for (std::size_t i = begin; i < end; ++i) {
        const Setup& s = data.setups[static_cast<std::size_t>(data.entries[i].setup)];
        w.seenAt[static_cast<std::size_t>(s.object)] = stamp;
    }
    for (std::size_t o = 0; o < w.copies.size(); ++o) {
        if (w.current[o] >= 0 && w.seenAt[o] != stamp) {
            if (auto* rb = btRigidBody::upcast(w.copies[o].get())) {
                w.world.removeRigidBody(rb);
            } else {
                w.world.removeCollisionObject(w.copies[o].get());
            }
            w.current[o] = -1;
        }
    }
    for (std::size_t i = begin; i < end; ++i) {
        const Entry& e = data.entries[i];
        const Setup& s = data.setups[static_cast<std::size_t>(e.setup)];
        const auto o = static_cast<std::size_t>(s.object);
        btCollisionObject& copy = *w.copies[o];
        btRigidBody* rb = btRigidBody::upcast(&copy);
        // Group and mask are handed over when an object is added, so a changed setup means taking
        // the copy out and adding it again.
        if (w.current[o] != e.setup) {
            if (w.current[o] >= 0) {
                if (rb != nullptr) {
                    w.world.removeRigidBody(rb);
                } else {
                    w.world.removeCollisionObject(&copy);
                }
            }
            copy.setCollisionShape(const_cast<btCollisionShape*>(s.shape));
            copy.setFriction(s.friction);
            copy.setRestitution(s.restitution);
            // Set before the add, because the broadphase may already form pairs then and the
            // filter reads the owner from here.
            copy.setUserIndex(s.owner);
            if (rb != nullptr) {
                // Bullet takes mass and inertia while the setup holds their inverses: 0.5 becomes
                // 2, and 0, which means immovable, stays 0 instead of dividing by zero.
                auto inverse = [](btScalar v) { return v > 0 ? 1 / v : btScalar(0); };
                const btVector3 inertia(inverse(s.inverseInertia.x()), inverse(s.inverseInertia.y()),
                                        inverse(s.inverseInertia.z()));
                rb->setMassProps(inverse(s.inverseMass), inertia);
                // Has to follow setMassProps, which sets or clears the static flag by whether the
                // mass is zero, and precede the add, which treats static bodies differently.
                rb->setCollisionFlags(s.flags);
                rb->setFlags(s.bodyFlags);
                rb->setLinearFactor(s.linearFactor);
                rb->setAngularFactor(s.angularFactor);
                rb->setSleepingThresholds(s.linearSleeping, s.angularSleeping);
                rb->setDamping(0, 0);
                // Also recomputes the world-space inertia from the new mass properties, and lets
                // the add start with the right bounding box.
                rb->setCenterOfMassTransform(e.pose);
                w.world.addRigidBody(rb, s.group, s.mask);
            } else {
                copy.setWorldTransform(e.pose);
                copy.setCollisionFlags(s.flags);
                w.world.addCollisionObject(&copy, s.group, s.mask);
            }
            w.current[o] = e.setup;
        }
        // False for a copy that was just added with this pose, and for one at rest, which then
        // skips the pose write and the box update.
        const bool moved = !(copy.getWorldTransform() == e.pose);
        if (rb != nullptr) {
            if (moved) rb->setCenterOfMassTransform(e.pose);
            rb->setLinearVelocity(e.linear);
            rb->setAngularVelocity(e.angular);
        } else if (moved) {
            copy.setWorldTransform(e.pose);
        }
        // Comes after setCenterOfMassTransform, which overwrites the interpolation pose.
        copy.setInterpolationWorldTransform(e.interpolationPose);
        // Forced, because setActivationState does not change an object whose deactivation or
        // simulation is disabled. It also overrides the sleeping state that adding a static body
        // sets.
        copy.forceActivationState(e.activation);
        // Restores the progress towards falling asleep, so the copy does not start that wait anew.
        copy.setDeactivationTime(e.deactivationTime);
        // The step brings only awake objects' boxes up to date.
        if (moved && !copy.isActive()) w.world.updateSingleAabb(&copy);
    }
    // Step's force and drag loop covers only bodies from AddCharacter, so the copies run on their
    // recorded velocities.
    return Step(dt);
}

// The comma operator runs Install before Impl, and with it the Bullet objects, is constructed.
BareWorld::BareWorld() : impl_((physics_detail::BulletMemory::Install(), std::make_unique<Impl>())) {
    impl_->world.setGravity(btVector3(0, -9.81f, 0));
    // Sleeping objects, such as the static boxes, then cost no box update in each step.
    impl_->world.setForceUpdateAllAabbs(false);
}

BareWorld::~BareWorld() = default;

// Bullet wants half extents, so a size of (2, 1, 4) becomes (1, 0.5, 2). A trigger still produces
// contacts but does not push anything.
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

// The height includes both caps, while Bullet counts only the part between them: radius 0.5 and
// height 2 give 1, and a height below twice the radius gives 0, a sphere. The returned index
// serves AddForce, Velocity and Position, and stays valid because bodies are not removed before
// the world goes.
int BareWorld::AddCharacter(core::Vec3 centre, float radius, float height, float mass, float drag) {
    auto shape = std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2.0f * radius));
    auto motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, motion.get(), shape.get(), inertia);
    // Below Bullet's defaults of 0.8 and 1.0, so a slowly moving character stays awake longer.
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    auto body = std::make_unique<btRigidBody>(info);
    // No turning about any axis, so contacts cannot tip the capsule over.
    body->setAngularFactor(btVector3(0, 0, 0));
    impl_->world.addRigidBody(body.get(), physics_detail::kGroupDynamic, MaskOf(physics_detail::kGroupDynamic));
    impl_->shapes.push_back(std::move(shape));
    impl_->motions.push_back(std::move(motion));
    impl_->bodies.push_back(std::move(body));
    // forces and drags get their slot together with the body, since Step reads all three by the
    // same index.
    impl_->forces.emplace_back(0, 0, 0);
    impl_->drags.push_back(drag);
    return static_cast<int>(impl_->bodies.size()) - 1;
}

// Adds up over calls until the next Step applies and clears it. The body is woken because a
// sleeping one would not respond to the force.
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

// Advances by exactly one step and returns the number of touching contact points, not of touching
// pairs.
int BareWorld::Step(float dt) {
    for (std::size_t i = 0; i < impl_->bodies.size(); ++i) {
        btRigidBody& b = *impl_->bodies[i];
        b.applyCentralForce(impl_->forces[i]);
        // Cleared here, so a force lasts for one step and has to be added again to go on. The drag
        // below scales only the velocity from before it: drag 5 and dt 0.02 leave 0.9 of it, and a
        // product above 1 stops the body instead of reversing it.
        impl_->forces[i].setZero();
        // The same drag law as our layer, so both worlds move alike.
        b.setLinearVelocity(b.getLinearVelocity() * std::max(0.0f, 1.0f - impl_->drags[i] * dt));
    }
    // With one substep whose fixed length is dt itself, Bullet neither splits the time nor carries
    // a remainder over.
    impl_->world.stepSimulation(dt, 1, dt);
    int touching = 0;
    const int manifolds = impl_->dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = impl_->dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            // A manifold can also hold points of objects that are near but still apart, so the
            // distance decides.
            if (m->getContactPoint(j).getDistance() <= physics_detail::ContactTracker::kTouchDistance) ++touching;
        }
    }
    return touching;
}

}  // namespace engine
