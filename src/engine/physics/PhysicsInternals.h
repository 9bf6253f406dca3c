#pragma once
// Private to engine/physics: the Bullet side of the physics scene. Nothing outside this folder
// includes it (Bullet's include path is private to arena_engine).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "core/Quat.h"
#include "core/Vec3.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ShapeCache.h"

namespace engine {
class Collider;
class Component;
class GameObject;
class Rigidbody;
class Runtime;
class Scene;
class Transform;
}  // namespace engine

namespace engine::physics_detail {

// ---- conversions (same axes and quaternion convention on both sides) ----
inline btVector3 ToBt(core::Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(core::Quat q) { return {q.x, q.y, q.z, q.w}; }
inline core::Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline core::Quat ToQuat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

/// "(x, y, z)" for error lines.
std::string FormatVec(core::Vec3 v);

// Broadphase collision groups. A pair is considered only when each side's group is in the
// other's mask, so pairs that could neither push nor report anything (static-static,
// static-trigger, kinematic-static, kinematic-kinematic, static trigger-trigger) never reach
// the narrow phase. Bodies without any collider use group 0 and meet nothing.
enum Group : int {
    kGroupDynamic = 1 << 0,
    kGroupKinematic = 1 << 1,
    kGroupStatic = 1 << 2,
    kGroupTriggerStatic = 1 << 3,
    kGroupTriggerBody = 1 << 4,
    kGroupTriggers = kGroupTriggerStatic | kGroupTriggerBody,
};
int MaskOf(int group);

/// Bullet user index of a collision object: which record its user pointer is.
enum ObjectKind : int { kObjectBody = 1, kObjectCollider = 2 };

/// A pose computed from transforms; bit-identical from step to step while no transform on
/// the way changes, which is how changes are detected without dirty flags.
struct Pose {
    core::Vec3 position;
    core::Quat rotation;
    core::Vec3 scale{1.0f, 1.0f, 1.0f};
    bool operator==(const Pose&) const = default;
    bool IsFinite() const {
        return position.IsFinite() && scale.IsFinite() && std::isfinite(rotation.x) && std::isfinite(rotation.y) &&
               std::isfinite(rotation.z) && std::isfinite(rotation.w);
    }
};

inline btTransform ToTransform(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }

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

struct BodyRecord;

/// No stamp: the next transform sync compares the pose in full.
constexpr std::uint64_t kUnsynced = 0;

// The fields every step reads come first, in the record's first cache line: the step's
// passes visit a hundred records that Bullet's step pushed out of the cache since the last.
struct alignas(64) ColliderRecord {
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's, kept: the passes skip the component
    BodyRecord* body = nullptr;      // the body it is part of (compound child or attached trigger)
    // Transform::Now() when `pose` was last found to match the transforms; kUnsynced: never.
    std::uint64_t syncedAt = kUnsynced;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
    std::uint32_t serial = 0;                   // registration order: pair keys and side A / B
    int childIndex = -1;                        // index in the body's compound; -1 with an object of its own
    bool builtTrigger = false;
    bool wantsWorld = false;  // between the component's OnEnable and OnDisable
    bool queued = false;      // waiting in WorldImpl::pendingColliders_
    bool shapeDirty = true;
    bool badPoseReported = false;  // a non-finite transform was reported once
    bool objectInWorld = false;
    int group = 0;
    Pose pose;  // own object: world pose; compound child: pose in the body
    core::Vec3 builtScale{};
    const Mesh* builtMesh = nullptr;  // mesh colliders: the mesh the shape was made of
};

/// Feeds a kinematic body the pose its transform asks for; Bullet derives the body's
/// velocity from the move, so it pushes what it meets. Dynamic bodies have none.
class KinematicTarget final : public btMotionState {
public:
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = target; }
    void setWorldTransform(const btTransform& t) override { target = t; }
};

// As ColliderRecord: what the sync, the user velocities, the write-back and the contacts
// read every step first (two cache lines with the write-back's offset).
struct alignas(64) BodyRecord {
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;  // the body's, kept: the passes skip the component
    std::unique_ptr<btRigidBody> body;
    std::uint64_t syncedAt = kUnsynced;  // as ColliderRecord's
    Pose pose;                           // the object's world pose as last synced
    core::Vec3 stepVelocity;             // linear velocity going into the last step
    std::uint32_t serial = 0;
    bool inWorld = false;
    bool awakeForStep = false;  // was awake going into the last step
    bool wantsWorld = false;
    bool queued = false;
    bool compoundDirty = true;
    bool badPoseReported = false;
    bool direct = false;
    std::vector<ColliderRecord*> children;  // compound child i is children[i]
    // With one solid collider the body uses that collider's shape directly (a compound costs
    // allocations for every new pair), and its centre of mass sits at the collider's centre:
    // Bullet's transform = object pose × offset. Otherwise offset is the identity.
    btTransform offsetInverse = btTransform::getIdentity();  // kept with offset: the write-back's
    btTransform offset = btTransform::getIdentity();
    void SetOffset(const btTransform& t) {
        offset = t;
        offsetInverse = t.inverse();
        keptTurn.valid = false;
    }
    // The write-back's last turn: while the Bullet body's turn and the parent's stay the same
    // bits (rotation-locked characters on a held heading, fragments at rest), the turn in the
    // parent and the turn read back come out the same bits again.
    struct KeptTurn {
        bool valid = false;
        btMatrix3x3 basis;                 // the Bullet body's, when written
        const Transform* parent = nullptr;
        core::Quat parentRotation;         // read only with a parent
        core::Quat local;                  // the transform's local turn then
        core::Quat read;                   // and its turn read back
    } keptTurn;
    KinematicTarget motion;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // the shape while no collider is attached
    std::vector<ColliderRecord*> triggers;       // attached triggers, with objects of their own
    int group = 0;

    BodyRecord() = default;
    BodyRecord(const BodyRecord&) = delete;
    BodyRecord& operator=(const BodyRecord&) = delete;
    ~BodyRecord() { body.reset(); }  // before the shapes and the motion state it points at

    /// The object's pose (without scale) from the Bullet body's.
    btTransform ObjectTransform() const { return body->getWorldTransform() * offsetInverse; }
};

/// Sees Bullet's world going into each of its steps (BareWorld's recordings, for measurements).
/// It keeps the shapes the world lets go of meanwhile, since its record of earlier steps
/// points at them, and hears when the scene goes (and with it every other shape).
class StepObserver {
public:
    virtual void BeforeBulletStep(const btDiscreteDynamicsWorld& world) = 0;
    virtual void Keep(std::unique_ptr<btCollisionShape> shape) = 0;
    virtual void SceneGone() = 0;

protected:
    ~StepObserver() = default;
};

class WorldImpl {
public:
    explicit WorldImpl(Runtime& runtime);
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    // ---- component notifications ----
    void ColliderEnabled(Collider& c);
    void ColliderDisabled(Collider& c);
    void ColliderDestroyed(Collider& c);
    void ColliderChanged(Collider& c);
    void BodyEnabled(Rigidbody& rb);
    void BodyDisabled(Rigidbody& rb);
    void BodyDestroyed(Rigidbody& rb);
    /// Kinematic flag changed: group, flags and mass are redone at the next flush.
    void BodyModeChanged(Rigidbody& rb);
    /// Mass or locks changed: applied at once.
    void BodyPropertiesChanged(Rigidbody& rb);
    std::string PrepareHull(const std::shared_ptr<Mesh>& mesh) { return shapes_.PrepareHull(mesh); }

    // ---- the step ----
    void Step(float dt);
    /// Applies pending structural changes (joins, leaves, shape and mode changes).
    void Flush();
    /// Flush, and make the broadphase boxes match the bodies' poses (for queries).
    void PrepareQuery();
    /// Hands Bullet's broadphase the boxes a refresh left for the next step (see RefreshBoxes):
    /// before anything else changes what is in the world or asleep.
    void SettleBoxes() {
        if (!boxesLeft_.empty()) SettleBoxesNow();
    }
    /// Drops every record (the scene is going) and starts a fresh Bullet world.
    void Clear();
    /// Colliders and bodies made since the last PrepareNewcomers (their constructors report
    /// here; their destructors take themselves off).
    void AddNewcomer(Component& c);
    void ForgetNewcomer(const Component& c);
    /// For every newcomer of `scene` that has not joined the physics scene (on an inactive
    /// object, or disabled): makes its record, shape and Bullet object now, so that enabling it
    /// mid-round allocates nothing. Nothing joins until it is enabled.
    void PrepareNewcomers(const Scene& scene);

    // ---- queries ----
    bool Raycast(core::Vec3 origin, core::Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                 bool triggers);
    int RaycastAll(core::Vec3 origin, core::Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                   int layerMask, bool triggers, std::span<const GameObject* const> owners = {});

    // ---- lookups used by the contact tracker and the queries ----
    static ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex);
    static BodyRecord* BodyOf(const btCollisionObject* object);
    btDiscreteDynamicsWorld& world() { return *world_; }
    Runtime& runtime() { return *runtime_; }

    core::Vec3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    long long steps = 0;
    double bulletSeconds = 0.0;  // wall time inside Bullet's own step
    int bodiesInWorld = 0;
    int collidersInWorld = 0;
    ContactTracker contacts;
    StepObserver* stepObserver = nullptr;  // dropped when the scene goes
    bool keepBoxesForTheStep = true;       // RefreshBoxes

private:
    void MakeBulletWorld();
    void ClearRecords();
    ColliderRecord& RecordFor(Collider& c);
    BodyRecord& RecordFor(Rigidbody& rb);
    std::unique_ptr<BodyRecord> MakeBodyRecord(Rigidbody& rb) const;
    void InitBody(BodyRecord& b) const;
    void PrepareBody(Rigidbody& rb);
    void PrepareCollider(Collider& c);
    void PrebuildShape(ColliderRecord& r);
    bool ShapeFits(const ColliderRecord& r, core::Vec3 scale) const;
    /// The mesh a collider's shape is made of (mesh colliders only).
    static std::shared_ptr<Mesh> MeshOf(const Collider& c);
    void Queue(ColliderRecord& r);
    void Queue(BodyRecord& b);
    void ProcessBody(BodyRecord& b);
    void ProcessCollider(ColliderRecord& r);
    BodyRecord* ResolveBody(const Collider& c) const;
    void QueueCollidersUnder(BodyRecord& b);
    void Detach(ColliderRecord& r);
    void Attach(ColliderRecord& r, BodyRecord* body);
    bool BuildShape(ColliderRecord& r, core::Vec3 scale);
    void ApplyMaterial(btCollisionObject& object, const Collider& c) const;
    void ApplyLocks(BodyRecord& b) const;
    void RebuildBody(BodyRecord& b);
    /// Its shape or mode changed: rebuilt at the next flush (or at once by the caller).
    void MarkForRebuild(BodyRecord& b) {
        b.compoundDirty = true;
        rebuildsMayBeDue_ = true;
    }
    void AddBodyToWorld(BodyRecord& b);
    void RemoveBodyFromWorld(BodyRecord& b);
    void RemoveObjectFromWorld(ColliderRecord& r);
    void WakeStatic(ColliderRecord& r);
    void DestroyBody(BodyRecord& b);
    /// Frees the shapes replaced or left behind (or hands them to the step observer).
    void FreeRetiredShapes();

    Pose WorldPose(const ColliderRecord& r) const;
    Pose PoseInBody(const ColliderRecord& r, const BodyRecord& b) const;
    Pose PoseInBody(const ColliderRecord& r, const Transform& bodyTransform) const;
    void RefreshBoxes();
    void SettleBoxesNow();
    void LeaveBoxesToTheStep();
    void SyncTransforms();
    void ApplyUserVelocities(float dt);
    void WriteBack();
    bool ReportBadPose(bool& reported, const GameObject& object, const char* type);

    Runtime* runtime_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    ShapeCache shapes_;
    // Shapes replaced while Bullet may still point at them; freed once the rebuilds are done.
    std::vector<std::unique_ptr<btCollisionShape>> retired_;

    std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // registration order
    std::vector<std::unique_ptr<BodyRecord>> bodies_;         // registration order
    // The bodies in the world, in registration order: the step's passes skip the hundreds that
    // are out (fragments not broken off yet, the dead). Made again when one joins or leaves.
    std::vector<BodyRecord*> bodiesInWorld_;
    bool bodiesInWorldStale_ = true;
    const std::vector<BodyRecord*>& BodiesInWorld();
    // Made by PrepareScene and not enabled yet (any order); moved to the lists above when
    // first enabled, which have room reserved for them.
    std::vector<std::unique_ptr<ColliderRecord>> preparedColliders_;
    std::vector<std::unique_ptr<BodyRecord>> preparedBodies_;
    std::vector<Component*> newcomers_;        // colliders and bodies not looked at yet
    std::vector<ColliderRecord*> ownObjects_;  // colliders with an object in the world
    // Static objects that moved or joined since the last step: awake for one step, so that
    // they meet sleeping bodies too (a pedestrian's trigger reaching a resting character).
    std::vector<ColliderRecord*> wokenStatics_;
    std::vector<ColliderRecord*> pendingColliders_;
    std::vector<BodyRecord*> pendingBodies_;
    std::uint32_t nextSerial_ = 1;
    bool aabbsStale_ = false;
    // Set whenever a body is marked for a rebuild or asks to join: until then no body has
    // both compoundDirty and wantsWorld, and a flush need not look for one.
    bool rebuildsMayBeDue_ = true;
    // The boxes of the last refresh that stayed inside their broadphase leaves, in the world's
    // order, not handed to Bullet yet (RefreshBoxes).
    struct LeftBox {
        btCollisionObject* object;
        btVector3 min;
        btVector3 max;
    };
    std::vector<LeftBox> boxesLeft_;
};

}  // namespace engine::physics_detail
