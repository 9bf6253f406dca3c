#pragma once
// Private to engine/physics: includes Bullet.

#include <cstdint>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "core/Vec3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ContactOrder.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::physics_detail {

struct ColliderRecord;

/// Turns Bullet's contact manifolds into this step's contact events.
///
/// A collider pair touches in a step when some manifold point between them lies within
/// kTouchDistance (Bullet keeps points a little apart too). Compared with the previous step:
/// a new solid pair gives OnCollisionEnter, a kept one OnCollisionStay (unless no awake
/// dynamic body is in it), a new pair with a trigger gives OnTriggerEnter. Pairs are keyed by
/// the colliders' registration serials (never by address), side A being the older collider;
/// events go out in pair creation order, triggers first. All buffers are kept between steps,
/// so a running scene does not allocate here.
class ContactTracker {
public:
    static constexpr float kTouchDistance = 0.002f;  // world units

    ContactTracker();

    void Collect(btDispatcher& dispatcher);
    void Dispatch();
    /// Drops the pairs of a collider that leaves the scene: coming back starts them anew.
    void Forget(const ColliderRecord* record);
    void Clear();
    int touchingPairs() const { return static_cast<int>(pairs_.size()); }

private:
    struct RawPoint {
        ColliderRecord* a;
        ColliderRecord* b;
        float distance;
        btVector3 point;  // midway between the surfaces
        btVector3 normalTowardA;
    };
    struct Pair {
        std::uint64_t key;
        std::uint32_t seq;  // creation order
        const ColliderRecord* a;
        const ColliderRecord* b;
    };
    enum class EventKind : std::uint8_t { TriggerEnter, CollisionEnter, CollisionStay };
    struct Event {
        std::uint32_t seq;
        EventKind kind;
        Collider* a;
        Collider* b;
        Rigidbody* bodyA;
        Rigidbody* bodyB;
        core::Vec3 velocityA;
        core::Vec3 velocityB;
        int rawBegin;  // the pair's points in keys_
        int count;
        int begin;  // side A's points in points_, side B's right after; -1 until a receiver needs them
    };

    void AddPair(std::size_t first, std::size_t last, const Pair* previous);
    void Deliver(Event& e, bool sideA);
    void MakePoints(Event& e);

    std::vector<RawPoint> raw_;
    // What the points are sorted by, kept apart from them so that the sort moves little:
    // raw_ grouped by pair, deepest point first.
    std::vector<PointKey> keys_;
    std::vector<PointKey> sortedKeys_;
    std::vector<PointRun> runs_;
    std::vector<Pair> pairs_;  // touching after the last step, sorted by key
    std::vector<Pair> nextPairs_;
    std::vector<ContactPoint> points_;
    std::vector<Event> triggerEvents_;
    std::vector<Event> collisionEvents_;
    // Delivery order: creation order of the pairs, as seq << 32 | index into the events, so
    // that the sort moves 8 bytes an event.
    std::vector<std::uint64_t> triggerOrder_;
    std::vector<std::uint64_t> collisionOrder_;
    std::uint32_t nextSeq_ = 1;
};

}  // namespace engine::physics_detail
