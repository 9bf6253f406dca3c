// WorldImpl: the Bullet world's set-up, collision filtering, and the records of colliders and
// bodies (registration, preparing newcomers, the queues of pending changes).
#include <algorithm>
#include <cstdio>
#include <string>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/CapsuleBoxCollision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

std::string FormatVec(core::Vec3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return text;
}

int MaskOf(int group) {
    switch (group) {
        case kGroupDynamic:
        case kGroupTriggerBody:
            return kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupTriggerStatic | kGroupTriggerBody;
        case kGroupKinematic: return kGroupDynamic | kGroupTriggerStatic | kGroupTriggerBody;
        case kGroupStatic: return kGroupDynamic | kGroupTriggerBody;
        case kGroupTriggerStatic: return kGroupDynamic | kGroupKinematic | kGroupTriggerBody;
        default: return 0;
    }
}

namespace {

const BodyRecord* OwnerBody(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == kObjectBody) return static_cast<const BodyRecord*>(object->getUserPointer());
    if (object->getUserIndex() == kObjectCollider)
        return static_cast<const ColliderRecord*>(object->getUserPointer())->body;
    return nullptr;
}

/// Group and mask test, plus: a body never meets its own attached triggers.
class OverlapFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
        if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
        const BodyRecord* b0 = OwnerBody(p0);
        return b0 == nullptr || b0 != OwnerBody(p1);
    }
};

// Friction and restitution of a contact: the average of the two sides.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

constexpr float kSleepLinear = 0.1f;   // m/s: about the runtime's energy threshold 0.005 (½v²)
constexpr float kSleepAngular = 0.1f;  // rad/s
constexpr float kSleepSeconds = 0.4f;

/// Bullet's solver grows its working arrays to the largest step seen so far, one doubling at
/// a time; starting them at an arena's size keeps a running round from allocating when the
/// contact count reaches a new high.
class PresizedSolver final : public btSequentialImpulseConstraintSolver {
public:
    PresizedSolver() {
        m_tmpSolverBodyPool.reserve(256);
        // A prop breaking into a pile of fragments: about 2000 contact points in a step.
        m_tmpSolverContactConstraintPool.reserve(2048);
        m_tmpSolverContactFrictionConstraintPool.reserve(2048);
        m_tmpSolverNonContactConstraintPool.reserve(64);
        m_orderTmpConstraintPool.reserve(2048);
        m_orderFrictionConstraintPool.reserve(2048);
        m_orderNonContactConstraintPool.reserve(64);
        m_tmpConstraintSizesPool.reserve(64);
    }
};

/// Room for the contact manifolds of a busy step (one per touching shape pair).
class PresizedDispatcher final : public btCollisionDispatcher {
public:
    explicit PresizedDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
        m_manifoldsPtr.reserve(1024);
    }
};

/// Bullet's world without two pieces of per-body work whose results nothing here reads;
/// every step comes out the same to the bit. The predictive contacts of continuous
/// collision need a motion threshold, which no body of ours has, yet Bullet integrates
/// every awake body once more each step to learn that it needs none. And velocities are
/// scaled by (1 - damping)^dt, exactly 1 here: the runtime applies drag itself and every
/// body's damping is 0 (nor is Bullet's additional damping ever switched on).
class LeanWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody& body = *m_nonStaticRigidBodies[i];
            if (body.isStaticOrKinematicObject()) continue;
            if (body.getLinearDamping() != 0 || body.getAngularDamping() != 0) body.applyDamping(timeStep);
            body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
        }
    }
    void createPredictiveContacts(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) {
                btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
                return;
            }
        }
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
    }
};

/// Bullet's pair cache grows its pair array and hash table one doubling at a time as the pair
/// count reaches new highs, and has no call to size them. Adding `pairs` dummy pairs once and
/// removing them again leaves both that large (removal keeps the room); the order of real
/// pairs does not depend on it.
void PresizePairCache(btOverlappingPairCache& cache, btDispatcher& dispatcher, int pairs) {
    btAlignedObjectArray<btBroadphaseProxy> proxies;
    proxies.resize(pairs + 1);
    for (int i = 0; i <= pairs; ++i) {
        proxies[i].m_uniqueId = i + 1;
        proxies[i].m_collisionFilterGroup = -1;
        proxies[i].m_collisionFilterMask = -1;
    }
    for (int i = 1; i <= pairs; ++i) cache.addOverlappingPair(&proxies[0], &proxies[i]);
    for (int i = pairs; i >= 1; --i) cache.removeOverlappingPair(&proxies[0], &proxies[i], &dispatcher);
}

/// Scales the same up to rounding (a re-parented object's scale comes back a few ulps off):
/// a shape built at one serves the other.
bool SameScale(core::Vec3 a, core::Vec3 b) {
    auto close = [](float x, float y) { return std::fabs(x - y) <= 1e-5f * std::max(std::fabs(x), std::fabs(y)); };
    return close(a.x, b.x) && close(a.y, b.y) && close(a.z, b.z);
}

/// The body a collider would belong to once both are enabled: the nearest enabled Rigidbody
/// on its object or an ancestor (ResolveBody's answer after they join).
const Rigidbody* ExpectedBody(const Collider& c) {
    for (const Transform* t = &c.transform(); t != nullptr; t = t->parent()) {
        for (const auto& comp : t->gameObject().components()) {
            if (auto* rb = dynamic_cast<const Rigidbody*>(comp.get());
                rb != nullptr && rb->enabled() && !rb->destroyed()) {
                return rb;
            }
        }
    }
    return nullptr;
}

// Every body and every collider of its own joining costs the broadphase one proxy and about
// two tree nodes (a compound child costs two nodes of its body's tree instead).
constexpr int kNodesPerObject = 2;

}  // namespace

WorldImpl::WorldImpl(Runtime& runtime) : runtime_(&runtime) {
    BulletMemory::Install();
    MakeBulletWorld();
    gDeactivationTime = kSleepSeconds;
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    colliders_.reserve(1024);
    bodies_.reserve(128);
    bodiesInWorld_.reserve(128);
    ownObjects_.reserve(1024);
    wokenStatics_.reserve(1024);
    boxesLeft_.reserve(1024);
    pendingColliders_.reserve(256);
    pendingBodies_.reserve(64);
    retired_.reserve(64);
    newcomers_.reserve(1024);
}

// A fresh Bullet world per scene: the broadphase and pair cache keep history (tree shape,
// hash table order) that would make a scene loaded twice run differently the second time.
// The collision configuration stays: it holds no history, only the pools of contact
// manifolds and pair algorithms (4.6 MB), which every pair hands back when its world goes.
void WorldImpl::MakeBulletWorld() {
    world_.reset();
    filter_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    if (!config_) config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<PresizedDispatcher>(config_.get());
    RegisterOwnAlgorithms(*dispatcher_);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<PresizedSolver>();
    filter_ = std::make_unique<OverlapFilter>();
    world_ = std::make_unique<LeanWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    // Gravity and drag are applied by ApplyUserVelocities in the documented order; Bullet's own
    // gravity and damping stay off.
    world_->setGravity(btVector3(0, 0, 0));
    // Static objects keep their boxes until SyncTransforms sees them move.
    world_->setForceUpdateAllAabbs(false);
    // Before the filter is set: the dummy pairs pass the default group test.
    PresizePairCache(*world_->getPairCache(), *dispatcher_, 2048);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

WorldImpl::~WorldImpl() { ClearRecords(); }

ColliderRecord* WorldImpl::ColliderOf(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kObjectCollider) return static_cast<ColliderRecord*>(object->getUserPointer());
    if (object->getUserIndex() != kObjectBody) return nullptr;
    auto* b = static_cast<BodyRecord*>(object->getUserPointer());
    if (b->children.empty()) return nullptr;
    if (b->children.size() == 1) return b->children[0];
    if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) return nullptr;
    return b->children[static_cast<std::size_t>(childIndex)];
}

BodyRecord* WorldImpl::BodyOf(const btCollisionObject* object) {
    if (object->getUserIndex() == kObjectBody) return static_cast<BodyRecord*>(object->getUserPointer());
    if (object->getUserIndex() == kObjectCollider) return static_cast<ColliderRecord*>(object->getUserPointer())->body;
    return nullptr;
}

void WorldImpl::Clear() {
    if (stepObserver != nullptr) stepObserver->SceneGone();
    stepObserver = nullptr;
    ClearRecords();
    MakeBulletWorld();
}

void WorldImpl::ClearRecords() {
    boxesLeft_.clear();  // the world goes with them
    contacts.Clear();
    newcomers_.clear();
    pendingColliders_.clear();
    pendingBodies_.clear();
    for (auto& b : preparedBodies_) b->rigidbody->prepared_ = nullptr;
    for (auto& r : preparedColliders_) r->collider->prepared_ = nullptr;
    preparedBodies_.clear();
    preparedColliders_.clear();
    for (auto& b : bodies_) {
        if (b->inWorld) world_->removeRigidBody(b->body.get());
        b->rigidbody->record_ = nullptr;
    }
    for (ColliderRecord* r : ownObjects_) world_->removeCollisionObject(r->object.get());
    ownObjects_.clear();
    wokenStatics_.clear();
    for (auto& r : colliders_) r->collider->record_ = nullptr;
    bodies_.clear();
    bodiesInWorldStale_ = true;
    colliders_.clear();
    retired_.clear();
    shapes_.Clear();
    bodiesInWorld = 0;
    collidersInWorld = 0;
    aabbsStale_ = false;
    nextSerial_ = 1;
}

// Registration (the serial, the place in colliders_ / bodies_) happens at the first enable,
// prepared or not, so pair order and step order do not depend on what was prepared.
ColliderRecord& WorldImpl::RecordFor(Collider& c) {
    if (c.record_ != nullptr) return *c.record_;
    std::unique_ptr<ColliderRecord> r;
    if (c.prepared_ != nullptr) r = TakeOut(preparedColliders_, c.prepared_);
    c.prepared_ = nullptr;
    if (!r) {
        r = std::make_unique<ColliderRecord>();
        r->collider = &c;
        r->transform = &c.transform();
    }
    r->serial = nextSerial_++;
    c.record_ = r.get();
    colliders_.push_back(std::move(r));
    return *c.record_;
}

BodyRecord& WorldImpl::RecordFor(Rigidbody& rb) {
    if (rb.record_ != nullptr) return *rb.record_;
    std::unique_ptr<BodyRecord> b;
    if (rb.prepared_ != nullptr) b = TakeOut(preparedBodies_, rb.prepared_);
    rb.prepared_ = nullptr;
    if (!b) b = MakeBodyRecord(rb);
    b->serial = nextSerial_++;
    rb.record_ = b.get();
    bodies_.push_back(std::move(b));
    bodiesInWorldStale_ = true;
    InitBody(*rb.record_);
    return *rb.record_;
}

// The Bullet side of a body, made once; InitBody gives it the component's state.
std::unique_ptr<BodyRecord> WorldImpl::MakeBodyRecord(Rigidbody& rb) const {
    auto b = std::make_unique<BodyRecord>();
    b->rigidbody = &rb;
    b->transform = &rb.transform();
    b->compound = std::make_unique<btCompoundShape>(true, 4);
    b->placeholder = std::make_unique<btSphereShape>(0.5f);
    // A mass written straight into the field is checked at OnEnable; InitBody sets the real one.
    const float mass = std::isfinite(rb.mass_) && rb.mass_ > 0.0f ? rb.mass_ : 1.0f;
    btVector3 inertia(0, 0, 0);
    b->placeholder->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, &b->motion, b->placeholder.get(), inertia);
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b.get());
    b->body->setUserIndex(kObjectBody);
    b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Room for the colliders that will make up its shape, so joining does not grow the lists.
    std::size_t solids = 0, triggers = 0;
    struct Counter {
        std::size_t& solids;
        std::size_t& triggers;
        void Visit(const Transform& t) {
            for (const auto& comp : t.gameObject().components()) {
                if (auto* c = dynamic_cast<const Collider*>(comp.get())) ++(c->isTrigger() ? triggers : solids);
            }
            for (const Transform* child : t.children()) Visit(*child);
        }
    } counter{solids, triggers};
    counter.Visit(rb.transform());
    b->children.reserve(std::max<std::size_t>(solids, 1));
    b->triggers.reserve(triggers);
    return b;
}

// The state a body starts from when its component is first enabled.
void WorldImpl::InitBody(BodyRecord& b) const {
    const Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    const Transform& t = rb.transform();
    b.pose = {t.position(), t.rotation(), t.lossyScale()};
    b.syncedAt = kUnsynced;
    b.motion.target = ToTransform(b.pose);
    body.setCenterOfMassTransform(b.motion.target);
    btVector3 inertia(0, 0, 0);
    b.placeholder->calculateLocalInertia(rb.mass_, inertia);
    body.setMassProps(rb.mass_, inertia);
    body.updateInertiaTensor();
    body.setLinearVelocity(ToBt(rb.restVelocity_));
    body.setAngularVelocity(ToBt(rb.restAngularVelocity_));
    ApplyLocks(b);
}

void WorldImpl::AddNewcomer(Component& c) { newcomers_.push_back(&c); }

void WorldImpl::ForgetNewcomer(const Component& c) {
    if (!newcomers_.empty()) EraseValue(newcomers_, const_cast<Component*>(&c));
}

void WorldImpl::PrepareNewcomers(const Scene& scene) {
    if (newcomers_.empty()) return;
    for (Component* comp : newcomers_) {
        // Template objects live in a scene of their own that never runs: only copies join.
        if (comp->destroyed() || &comp->gameObject().scene() != &scene) continue;
        if (auto* rb = dynamic_cast<Rigidbody*>(comp)) {
            if (rb->record_ == nullptr && rb->prepared_ == nullptr) PrepareBody(*rb);
        } else if (auto* c = dynamic_cast<Collider*>(comp); c != nullptr && c->prepared_ == nullptr) {
            if (c->record_ == nullptr) {
                PrepareCollider(*c);
            } else if (!c->record_->wantsWorld && !c->record_->shape && c->record_->shapeDirty) {
                // Enabled and disabled again before any step (an Awake switching its fragments
                // off): registered, but without a shape yet.
                PrebuildShape(*c->record_);
            }
        }
    }
    newcomers_.clear();
    // Room for everything prepared to register and join without growing a list.
    const std::size_t colliders = colliders_.size() + preparedColliders_.size();
    const std::size_t bodies = bodies_.size() + preparedBodies_.size();
    colliders_.reserve(colliders);
    bodies_.reserve(bodies);
    bodiesInWorld_.reserve(bodies);
    ownObjects_.reserve(colliders);
    wokenStatics_.reserve(colliders);
    pendingColliders_.reserve(colliders);
    pendingBodies_.reserve(bodies);
    world_->getCollisionObjectArray().reserve(static_cast<int>(colliders + bodies));
    world_->getNonStaticRigidBodies().reserve(static_cast<int>(bodies));
    world_->getSimulationIslandManager()->getUnionFind().allocate(static_cast<int>(colliders + bodies));
    // Broadphase blocks kept ready for everything not in the Bullet world yet.
    const int joining = static_cast<int>(colliders + bodies - ownObjects_.size()) - bodiesInWorld;
    BulletMemory::Reserve(sizeof(btDbvtProxy), joining);
    BulletMemory::Reserve(sizeof(btDbvtNode), kNodesPerObject * joining);
}

void WorldImpl::PrepareBody(Rigidbody& rb) {
    std::unique_ptr<BodyRecord> b = MakeBodyRecord(rb);
    rb.prepared_ = b.get();
    preparedBodies_.push_back(std::move(b));
}

void WorldImpl::PrepareCollider(Collider& c) {
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &c;
    r->transform = &c.transform();
    c.prepared_ = r.get();
    PrebuildShape(*r);
    preparedColliders_.push_back(std::move(r));
}

// The shape (and, for a collider of its own, the Bullet object) at the scale the collider
// would join with now. A problem is left for the join to report, with the collider's name.
void WorldImpl::PrebuildShape(ColliderRecord& r) {
    const Collider& c = *r.collider;
    const Rigidbody* rb = ExpectedBody(c);
    const bool child = rb != nullptr && !c.isTrigger_;
    const Pose pose = child ? PoseInBody(r, rb->transform()) : WorldPose(r);
    if (!pose.IsFinite()) return;
    const std::shared_ptr<Mesh> mesh = MeshOf(c);
    std::string problem;
    std::unique_ptr<btCollisionShape> shape = shapes_.Build(c, pose.scale, mesh, problem);
    if (!shape) return;
    r.shape = std::move(shape);
    r.shapeDirty = false;
    r.builtScale = pose.scale;
    r.builtMesh = mesh.get();
    r.builtTrigger = c.isTrigger_;
    if (!child && !r.object) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setUserPointer(&r);
        r.object->setUserIndex(kObjectCollider);
    }
}

std::shared_ptr<Mesh> WorldImpl::MeshOf(const Collider& c) {
    if (c.kind() != ColliderKind::Mesh) return nullptr;
    return static_cast<const MeshCollider&>(c).physicsMesh();
}

bool WorldImpl::ShapeFits(const ColliderRecord& r, core::Vec3 scale) const {
    if (!r.shape || r.shapeDirty || !SameScale(scale, r.builtScale)) return false;
    return r.collider->kind() != ColliderKind::Mesh || MeshOf(*r.collider).get() == r.builtMesh;
}

void WorldImpl::Queue(ColliderRecord& r) {
    if (r.queued) return;
    r.queued = true;
    pendingColliders_.push_back(&r);
}

void WorldImpl::Queue(BodyRecord& b) {
    if (b.queued) return;
    b.queued = true;
    pendingBodies_.push_back(&b);
}

}  // namespace engine::physics_detail
