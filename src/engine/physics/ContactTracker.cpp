#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <exception>

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {
namespace {

std::uint64_t KeyOf(const ColliderRecord* a, const ColliderRecord* b) {
    return (static_cast<std::uint64_t>(a->serial) << 32) | b->serial;
}

Rigidbody* BodyComponent(const ColliderRecord* r) { return r->body != nullptr ? r->body->rigidbody : nullptr; }

bool AwakeDynamic(const ColliderRecord* r) {
    return r->body != nullptr && !r->body->rigidbody->isKinematic() && r->body->body->isActive();
}

core::Vec3 VelocityOf(const ColliderRecord* r) {
    if (r->body == nullptr) return {};
    if (r->body->rigidbody->isKinematic()) return ToVec(r->body->body->getLinearVelocity());
    return r->body->stepVelocity;
}

/// Runs one contact callback with the runtime's guard: an exception is reported with the
/// object's path and disables the component, like any other callback.
template <class F> void Guarded(Component& c, const char* callback, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        ReportCallbackFailure(c, callback, e.what());
    } catch (...) {
        ReportCallbackFailure(c, callback, "unknown exception");
    }
}

/// Calls `visit(Component&, fn)` for every live component of `object` (disabled ones
/// included) that takes the callback `callback(c)` gives, if the object is still active.
/// Components added meanwhile wait for the next event, so the walk ends at the last of the
/// `takers` the object counted when it began.
template <class Pick, class F> void ForEachReceiver(GameObject& object, int takers, Pick&& callback, F&& visit) {
    if (!object.activeInHierarchy()) return;
    const auto& list = object.components();
    const std::size_t count = list.size();
    for (std::size_t i = 0; takers > 0 && i < count && i < list.size(); ++i) {
        Component& c = *list[i];
        const auto fn = callback(c);
        if (fn == nullptr) continue;
        --takers;
        if (!c.destroyed()) visit(c, fn);
    }
}

}  // namespace

// Sized for a round in which props and characters break into piles of fragments (up to about
// 2000 touching points and 1000 pairs in a step), with room to spare.
ContactTracker::ContactTracker() {
    raw_.reserve(3072);
    keys_.reserve(3072);
    sortedKeys_.reserve(3072);
    runs_.reserve(3072);
    pairs_.reserve(1536);
    nextPairs_.reserve(1536);
    points_.reserve(6144);
    triggerEvents_.reserve(512);
    collisionEvents_.reserve(1536);
    triggerOrder_.reserve(512);
    collisionOrder_.reserve(1536);
}

void ContactTracker::Clear() {
    raw_.clear();
    keys_.clear();
    pairs_.clear();
    nextPairs_.clear();
    points_.clear();
    triggerEvents_.clear();
    collisionEvents_.clear();
    triggerOrder_.clear();
    collisionOrder_.clear();
    nextSeq_ = 1;
}

void ContactTracker::Forget(const ColliderRecord* record) {
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                [record](const Pair& p) { return p.a == record || p.b == record; }),
                 pairs_.end());
}

void ContactTracker::Collect(btDispatcher& dispatcher) {
    raw_.clear();
    keys_.clear();
    points_.clear();
    triggerEvents_.clear();
    collisionEvents_.clear();
    triggerOrder_.clear();
    collisionOrder_.clear();
    nextPairs_.clear();
    runs_.clear();

    // 1. Touching points, each labelled with its collider pair (older collider first). A
    // manifold's points name the same parts of its two objects, mostly: the lookup is reused.
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        bool looked = false;
        int index0 = 0, index1 = 0;
        ColliderRecord* a = nullptr;
        ColliderRecord* b = nullptr;
        bool swapped = false;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouchDistance) continue;
            if (!looked || pt.m_index0 != index0 || pt.m_index1 != index1) {
                looked = true;
                index0 = pt.m_index0;
                index1 = pt.m_index1;
                a = WorldImpl::ColliderOf(m->getBody0(), index0);
                b = WorldImpl::ColliderOf(m->getBody1(), index1);
                swapped = a != nullptr && b != nullptr && a->serial > b->serial;
                if (swapped) std::swap(a, b);
            }
            if (a == nullptr || b == nullptr || a == b) continue;
            btVector3 normal = pt.m_normalWorldOnB;  // points from body 1 toward body 0
            if (swapped) normal = -normal;
            const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
            const std::uint64_t key = KeyOf(a, b);
            // Runs of one manifold's points of one pair, for the sort below.
            if (runs_.empty() || runs_.back().manifold != i || runs_.back().key != key) {
                runs_.push_back({key, i, static_cast<int>(keys_.size()), 0});
            }
            ++runs_.back().count;
            keys_.push_back({key, pt.getDistance(), static_cast<int>(raw_.size())});
            raw_.push_back({a, b, pt.getDistance(), mid, normal});
        }
    }
    // 2. Grouped by pair, deepest point first.
    OrderByPairThenDepth(keys_, runs_, sortedKeys_);
    // 3. Compared with last step's pairs (both sorted by key).
    std::size_t previous = 0;
    for (std::size_t first = 0; first < keys_.size();) {
        std::size_t last = first + 1;
        while (last < keys_.size() && keys_[last].key == keys_[first].key) ++last;
        const std::uint64_t key = keys_[first].key;
        while (previous < pairs_.size() && pairs_[previous].key < key) ++previous;
        const bool known = previous < pairs_.size() && pairs_[previous].key == key;
        AddPair(first, last, known ? &pairs_[previous] : nullptr);
        first = last;
    }
    pairs_.swap(nextPairs_);
    // Each pair has its own seq: the order is total, as when the events themselves were sorted.
    auto order = [](const std::vector<Event>& events, std::vector<std::uint64_t>& out) {
        for (std::size_t i = 0; i < events.size(); ++i) out.push_back(static_cast<std::uint64_t>(events[i].seq) << 32 | i);
        std::sort(out.begin(), out.end());
    };
    order(triggerEvents_, triggerOrder_);
    order(collisionEvents_, collisionOrder_);
}

void ContactTracker::AddPair(std::size_t first, std::size_t last, const Pair* previous) {
    const RawPoint& head = raw_[static_cast<std::size_t>(keys_[first].index)];
    ColliderRecord* a = head.a;
    ColliderRecord* b = head.b;
    const std::uint32_t seq = previous != nullptr ? previous->seq : nextSeq_++;
    nextPairs_.push_back({keys_[first].key, seq, a, b});

    // Made in place, in the list it goes to: a copy of one built on the stack stalls on
    // reading back the fields it has just written.
    auto add = [&](std::vector<Event>& events, EventKind kind) {
        events.emplace_back(seq, kind, a->collider, b->collider, BodyComponent(a), BodyComponent(b), VelocityOf(a),
                            VelocityOf(b), static_cast<int>(first), static_cast<int>(last - first), -1);
    };
    if (a->builtTrigger || b->builtTrigger) {
        if (previous == nullptr) add(triggerEvents_, EventKind::TriggerEnter);
        return;
    }
    if (previous != nullptr && !AwakeDynamic(a) && !AwakeDynamic(b)) return;  // asleep: no stay
    add(collisionEvents_, previous != nullptr ? EventKind::CollisionStay : EventKind::CollisionEnter);
}

void ContactTracker::Dispatch() {
    // Index loops: a callback may make a query that flushes the world, never these buffers.
    constexpr std::uint64_t kIndex = 0xffffffffu;
    for (std::size_t i = 0; i < triggerOrder_.size(); ++i) {
        Event& e = triggerEvents_[triggerOrder_[i] & kIndex];
        Deliver(e, true);
        Deliver(e, false);
    }
    for (std::size_t i = 0; i < collisionOrder_.size(); ++i) {
        Event& e = collisionEvents_[collisionOrder_[i] & kIndex];
        Deliver(e, true);
        Deliver(e, false);
    }
}

// The points are made for the first receiver that takes them: most pairs (fragments on the
// floor) have none on either side.
void ContactTracker::MakePoints(Event& e) {
    e.begin = static_cast<int>(points_.size());
    const auto first = static_cast<std::size_t>(e.rawBegin);
    const std::size_t last = first + static_cast<std::size_t>(e.count);
    for (std::size_t i = first; i < last; ++i) {
        const RawPoint& p = raw_[static_cast<std::size_t>(keys_[i].index)];
        points_.push_back({ToVec(p.point), ToVec(p.normalTowardA), p.distance, e.a, e.b});
    }
    for (std::size_t i = first; i < last; ++i) {
        const RawPoint& p = raw_[static_cast<std::size_t>(keys_[i].index)];
        points_.push_back({ToVec(p.point), ToVec(-p.normalTowardA), p.distance, e.b, e.a});
    }
}

void ContactTracker::Deliver(Event& e, bool sideA) {
    Collider& self = sideA ? *e.a : *e.b;
    Collider& other = sideA ? *e.b : *e.a;
    Rigidbody* selfBody = sideA ? e.bodyA : e.bodyB;
    Rigidbody* otherBody = sideA ? e.bodyB : e.bodyA;
    // Objects with no component taking this callback are passed over (the counts are exact).
    auto takers = [&e](const GameObject& o) {
        const GameObject::ContactReceivers& r = o.contactReceivers();
        switch (e.kind) {
            case EventKind::TriggerEnter: return r.triggerEnter;
            case EventKind::CollisionEnter: return r.collisionEnter;
            case EventKind::CollisionStay: return r.collisionStay;
        }
        return 0;
    };
    auto takes = [&takers](const GameObject& o) { return takers(o) > 0; };
    GameObject* receivers[2] = {&self.gameObject(), nullptr};
    if (selfBody != nullptr && &selfBody->gameObject() != &self.gameObject()) receivers[1] = &selfBody->gameObject();
    // Nothing runs for an object that takes none, so none can be added to the second meanwhile.
    if (!takes(*receivers[0]) && (receivers[1] == nullptr || !takes(*receivers[1]))) return;

    if (e.kind == EventKind::TriggerEnter) {
        for (GameObject* o : receivers) {
            if (o == nullptr || !takes(*o)) continue;
            ForEachReceiver(
                *o, takers(*o), [](const Component& c) { return c.type().callbacks.onTriggerEnter; },
                [&other](Component& c, auto fn) { Guarded(c, "OnTriggerEnter", [&] { fn(c, other); }); });
        }
        return;
    }
    if (e.begin < 0) MakePoints(e);
    Collision k;
    k.collider = &other;
    k.rigidbody = otherBody;
    k.gameObject = otherBody != nullptr ? &otherBody->gameObject() : &other.gameObject();
    k.transform = &k.gameObject->transform();
    k.relativeVelocity = sideA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    k.contacts = std::span<const ContactPoint>(points_.data() + e.begin + (sideA ? 0 : e.count),
                                               static_cast<std::size_t>(e.count));
    const bool enter = e.kind == EventKind::CollisionEnter;
    const char* name = enter ? "OnCollisionEnter" : "OnCollisionStay";
    for (GameObject* o : receivers) {
        if (o == nullptr || !takes(*o)) continue;
        ForEachReceiver(
            *o, takers(*o),
            [enter](const Component& c) {
                const ComponentCallbacks& cb = c.type().callbacks;
                return enter ? cb.onCollisionEnter : cb.onCollisionStay;
            },
            [&](Component& c, auto fn) { Guarded(c, name, [&] { fn(c, k); }); });
    }
}

}  // namespace engine::physics_detail
