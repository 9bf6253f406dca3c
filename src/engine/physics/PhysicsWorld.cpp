// The physics scene: component bookkeeping, transform sync, the step and the write-back.
//
// Sections:
//   1. PhysicsWorld (the runtime system)
//   2. WorldImpl set-up and collision filtering
//   3. Component notifications
//   4. Flush: joining, leaving and rebuilding
//   5. The step: transform sync, user velocities, simulation, write-back
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "core/Log.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {
PhysicsWorld* gCurrent = nullptr;
}  // namespace

// ===== 1. PhysicsWorld =====

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(&runtime), impl_(std::make_unique<physics_detail::WorldImpl>(runtime)) {
    if (gCurrent != nullptr) throw std::logic_error("PhysicsWorld: only one physics world may exist at a time");
    gCurrent = this;
    runtime.AddSystem(*this);
}

PhysicsWorld::~PhysicsWorld() {
    // The runtime may already be gone if it was declared after this world.
    if (Runtime::HasCurrent() && &Runtime::Current() == runtime_) runtime_->RemoveSystem(*this);
    impl_->Clear();
    gCurrent = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return gCurrent; }

core::Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::SetGravity(core::Vec3 gravity) {
    if (!gravity.IsFinite()) {
        core::Log::Error("PhysicsWorld SetGravity: gravity is not finite; ignored");
        return;
    }
    impl_->gravity = gravity;
}
bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { impl_->queriesHitTriggers = hit; }

bool PhysicsWorld::Raycast(core::Vec3 origin, core::Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
    const bool withTriggers = triggers == QueryTriggerInteraction::UseGlobal ? impl_->queriesHitTriggers
                                                                              : triggers == QueryTriggerInteraction::Collide;
    return impl_->Raycast(origin, direction, hit, maxDistance, layerMask, withTriggers);
}

int PhysicsWorld::RaycastAll(core::Vec3 origin, core::Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                             int layerMask, QueryTriggerInteraction triggers) {
    const bool withTriggers = triggers == QueryTriggerInteraction::UseGlobal ? impl_->queriesHitTriggers
                                                                              : triggers == QueryTriggerInteraction::Collide;
    return impl_->RaycastAll(origin, direction, hits, maxDistance, layerMask, withTriggers);
}

long long PhysicsWorld::stepCount() const { return impl_->steps; }
int PhysicsWorld::bodyCount() const { return impl_->bodiesInWorld; }
int PhysicsWorld::colliderCount() const { return impl_->collidersInWorld; }
int PhysicsWorld::touchingPairCount() const { return impl_->contacts.touchingPairs(); }

void PhysicsWorld::OnFixedStep(double dt) { impl_->Step(static_cast<float>(dt)); }

void PhysicsWorld::OnSceneUnloading(Scene& scene) {
    (void)scene;
    impl_->Clear();
}

void PhysicsWorld::OnSceneLoaded(Scene& scene) { impl_->PrepareNewcomers(scene); }

void PhysicsWorld::OnFrameEnd() {
    if (runtime_->hasScene()) impl_->PrepareNewcomers(runtime_->scene());
    // What the frame changed joins the world, and the broadphase boxes catch up with the bodies,
    // at this fixed point of every frame, rather than at whichever comes first of the next step
    // and a query from outside the frame (a tool looking ahead between frames). Bullet makes
    // pairs as boxes move and bodies join, so otherwise whoever asked what would change the
    // order of later contacts, and a recorded round would not replay the same.
    impl_->PrepareQuery();
}

namespace physics_detail {

// ===== 2. WorldImpl set-up and collision filtering =====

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
        case kGroupKinematic:
            return kGroupDynamic | kGroupTriggerStatic | kGroupTriggerBody;
        case kGroupStatic:
            return kGroupDynamic | kGroupTriggerBody;
        case kGroupTriggerStatic:
            return kGroupDynamic | kGroupKinematic | kGroupTriggerBody;
        default:
            return 0;
    }
}

namespace {

const BodyRecord* OwnerBody(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == kObjectBody) return static_cast<const BodyRecord*>(object->getUserPointer());
    if (object->getUserIndex() == kObjectCollider) return static_cast<const ColliderRecord*>(object->getUserPointer())->body;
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

btTransform ToTransform(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }

core::Vec3 CenterOf(const Collider& c) {
    switch (c.kind()) {
        case ColliderKind::Box: return static_cast<const BoxCollider&>(c).center();
        case ColliderKind::Sphere: return static_cast<const SphereCollider&>(c).center();
        case ColliderKind::Capsule: return static_cast<const CapsuleCollider&>(c).center();
        case ColliderKind::Mesh: return {};
    }
    return {};
}

std::string Describe(const Component& c) { return c.gameObject().Path() + " (" + c.type().name + ")"; }

template <class T> void EraseValue(std::vector<T>& v, const T& value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

/// Takes `record`'s owner out of `list` (order not kept), or null when it is not there.
template <class R> std::unique_ptr<R> TakeOut(std::vector<std::unique_ptr<R>>& list, const R* record) {
    const auto it = std::find_if(list.begin(), list.end(), [record](const auto& p) { return p.get() == record; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<R> owned = std::move(*it);
    *it = std::move(list.back());
    list.pop_back();
    return owned;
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
            if (auto* rb = dynamic_cast<const Rigidbody*>(comp.get()); rb != nullptr && rb->enabled() && !rb->destroyed()) {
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
    ownObjects_.reserve(1024);
    wokenStatics_.reserve(1024);
    pendingColliders_.reserve(256);
    pendingBodies_.reserve(64);
    retired_.reserve(64);
    newcomers_.reserve(1024);
}

// A fresh Bullet world per scene: the broadphase and pair cache keep history (tree shape,
// hash table order) that would make a scene loaded twice run differently the second time.
void WorldImpl::MakeBulletWorld() {
    world_.reset();
    filter_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<PresizedDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<PresizedSolver>();
    filter_ = std::make_unique<OverlapFilter>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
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
    ClearRecords();
    MakeBulletWorld();
}

void WorldImpl::ClearRecords() {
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
    colliders_.clear();
    retired_.clear();
    shapes_.Clear();
    bodiesInWorld = 0;
    collidersInWorld = 0;
    aabbsStale_ = false;
    nextSerial_ = 1;
}

// ===== 3. Component notifications =====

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
    InitBody(*rb.record_);
    return *rb.record_;
}

// The Bullet side of a body, made once; InitBody gives it the component's state.
std::unique_ptr<BodyRecord> WorldImpl::MakeBodyRecord(Rigidbody& rb) const {
    auto b = std::make_unique<BodyRecord>();
    b->rigidbody = &rb;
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
    BodyRecord* body = r->body;
    Detach(*r);
    if (body != nullptr && body->compoundDirty && body->wantsWorld) RebuildBody(*body);
    contacts.Forget(r);
    EraseValue(pendingColliders_, r);
    c.record_ = nullptr;
    retired_.push_back(std::move(r->shape));
    const auto it = std::find_if(colliders_.begin(), colliders_.end(), [r](const auto& p) { return p.get() == r; });
    if (it != colliders_.end()) colliders_.erase(it);
    retired_.clear();
}

void WorldImpl::BodyEnabled(Rigidbody& rb) {
    BodyRecord& b = RecordFor(rb);
    b.wantsWorld = true;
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
    const auto it = std::find_if(bodies_.begin(), bodies_.end(), [b](const auto& p) { return p.get() == b; });
    if (it != bodies_.end()) bodies_.erase(it);
}

void WorldImpl::BodyModeChanged(Rigidbody& rb) {
    if (rb.record_ == nullptr) return;
    rb.record_->compoundDirty = true;
    Queue(*rb.record_);
}

void WorldImpl::BodyPropertiesChanged(Rigidbody& rb) {
    BodyRecord* b = rb.record_;
    if (b == nullptr) return;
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
    auto free = [c](RigidbodyConstraints flag) { return HasFlag(c, flag) ? btScalar(0) : btScalar(1); };
    const btVector3 linear(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                           free(RigidbodyConstraints::FreezePositionZ));
    const btVector3 angular(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                            free(RigidbodyConstraints::FreezeRotationZ));
    b.body->setLinearFactor(linear);
    b.body->setAngularFactor(angular);
    b.body->setLinearVelocity(b.body->getLinearVelocity() * linear);
    b.body->setAngularVelocity(b.body->getAngularVelocity() * angular);
}

void WorldImpl::ApplyMaterial(btCollisionObject& object, const Collider& c) const {
    object.setFriction(c.friction_);
    object.setRestitution(c.bounciness_);
}

// ===== 4. Flush =====

void WorldImpl::Flush() {
    if (pendingBodies_.empty() && pendingColliders_.empty()) return;
    // Bodies first: they decide where colliders go. ProcessBody only queues colliders.
    for (std::size_t i = 0; i < pendingBodies_.size(); ++i) ProcessBody(*pendingBodies_[i]);
    pendingBodies_.clear();
    for (std::size_t i = 0; i < pendingColliders_.size(); ++i) ProcessCollider(*pendingColliders_[i]);
    pendingColliders_.clear();
    for (auto& b : bodies_) {
        if (b->compoundDirty && b->wantsWorld) RebuildBody(*b);
    }
    retired_.clear();
}

void WorldImpl::PrepareQuery() {
    Flush();
    if (aabbsStale_) {
        world_->updateAabbs();
        aabbsStale_ = false;
    }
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
        b.offset.setIdentity();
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
        b.compoundDirty = true;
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
        b.body->setCenterOfMassTransform(ToTransform(p) * b.offset);
        b.motion.target = b.body->getWorldTransform();
        QueueCollidersUnder(b);
    }
    b.compoundDirty = true;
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
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb != nullptr && rb->record_ != nullptr && rb->record_->wantsWorld) {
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
        core::Log::Error(Describe(c) + ": a non-convex mesh collider cannot belong to a rigid body (make it convex, or "
                                       "remove the body); the collider is left out");
        retired_.push_back(std::move(r.shape));
        return;
    }
    Attach(r, body);
}

bool WorldImpl::BuildShape(ColliderRecord& r, core::Vec3 scale) {
    const Collider& c = *r.collider;
    const std::shared_ptr<Mesh> mesh = MeshOf(c);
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
            b.compoundDirty = true;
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
        body->compoundDirty = true;
        r.pose = PoseInBody(r, *body);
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
    o.setWorldTransform(ToTransform(r.pose));
    o.setInterpolationWorldTransform(o.getWorldTransform());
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
    world_->removeCollisionObject(r.object.get());
    r.objectInWorld = false;
    EraseValue(ownObjects_, &r);
    EraseValue(wokenStatics_, &r);
    --collidersInWorld;
}

void WorldImpl::RemoveBodyFromWorld(BodyRecord& b) {
    if (!b.inWorld) return;
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
    --bodiesInWorld;
}

void WorldImpl::AddBodyToWorld(BodyRecord& b) {
    world_->addRigidBody(b.body.get(), b.group, MaskOf(b.group));
    b.inWorld = true;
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
    }
    btCollisionShape* shape = b.placeholder.get();
    b.offset.setIdentity();
    b.direct = b.children.size() == 1;
    if (b.direct) {
        shape = b.children[0]->shape.get();
        b.offset = ToTransform(b.children[0]->pose);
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
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;  // ...which a kinematic body must not have
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    if (kinematic) {
        body.forceActivationState(DISABLE_DEACTIVATION);
        b.motion.target = body.getWorldTransform();
    } else {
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

// ===== 5. The step =====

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

void WorldImpl::SyncTransforms() {
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        if (!b.inWorld) continue;
        const Rigidbody& rb = *b.rigidbody;
        const Transform& t = rb.transform();
        const Pose p{t.position(), t.rotation(), t.lossyScale()};
        if (p != b.pose) {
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
                b.compoundDirty = true;  // the centre of mass moves with the collider
            } else {
                b.compound->updateChildTransform(c->childIndex, ToTransform(r), true);
                b.body->activate(true);
            }
            c->pose = r;
        }
        if (b.compoundDirty) RebuildBody(b);
    }
    for (ColliderRecord* c : ownObjects_) {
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
        c->object->setWorldTransform(ToTransform(w));
        c->object->setInterpolationWorldTransform(c->object->getWorldTransform());
        world_->updateSingleAabb(c->object.get());
        if (c->body == nullptr) WakeStatic(*c);
    }
    Flush();  // rescaled shapes
}

void WorldImpl::ApplyUserVelocities(float dt) {
    for (auto& bp : bodies_) {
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
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        if (!b.inWorld || b.rigidbody->isKinematic_) continue;
        // Bodies an island woke during the step moved too.
        if (!b.awakeForStep && !b.body->isActive()) continue;
        const btTransform bt = b.ObjectTransform();
        Transform& t = b.rigidbody->transform();
        t.SetPosition(ToVec(bt.getOrigin()));
        t.SetRotation(ToQuat(bt.getRotation()));
        // Keep what the transform reads back, so an untouched transform compares equal next step.
        b.pose.position = t.position();
        b.pose.rotation = t.rotation();
    }
}

void WorldImpl::Step(float dt) {
    Flush();
    SyncTransforms();
    ApplyUserVelocities(dt);
    world_->stepSimulation(dt, 1, dt);
    ++steps;
    for (ColliderRecord* r : wokenStatics_) r->object->forceActivationState(ISLAND_SLEEPING);
    wokenStatics_.clear();
    WriteBack();
    aabbsStale_ = true;
    contacts.Collect(*dispatcher_);
    contacts.Dispatch();
}

}  // namespace physics_detail
}  // namespace engine
