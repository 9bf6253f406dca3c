// Ray queries against the physics scene.
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// Stand-ins while no world exists, so settings made early are not lost on the way.
core::Vec3 gFallbackGravity{0.0f, -9.81f, 0.0f};
bool gFallbackHitTriggers = true;
}  // namespace

// With no current world the cast is a miss and `hit` keeps whatever it held.
bool Physics::Raycast(core::Vec3 origin, core::Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w != nullptr && w->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(core::Vec3 origin, core::Vec3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastAll(core::Vec3 origin, core::Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                        int layerMask, QueryTriggerInteraction triggers) {
    hits.clear();
    PhysicsWorld* w = PhysicsWorld::Current();
    return w != nullptr ? w->RaycastAll(origin, direction, hits, maxDistance, layerMask, triggers) : 0;
}

int Physics::RaycastAllOn(std::span<const GameObject* const> owners, core::Vec3 origin, core::Vec3 direction,
                          std::vector<RaycastHit>& hits, float maxDistance, int layerMask,
                          QueryTriggerInteraction triggers) {
    hits.clear();
    // An empty owner list means "no owner filter" to AllRay, so passing it on with the caller's
    // mask would report everyone's colliders; the zero mask turns it into no hits.
    if (owners.empty()) layerMask = 0;  // the query still happens; no owner, no hit
    PhysicsWorld* w = PhysicsWorld::Current();
    return w != nullptr ? w->RaycastAll(origin, direction, hits, maxDistance, layerMask, triggers, owners) : 0;
}

std::vector<RaycastHit> Physics::RaycastAll(core::Vec3 origin, core::Vec3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, hits, maxDistance, layerMask, triggers);
    return hits;
}

core::Vec3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w != nullptr ? w->gravity() : gFallbackGravity;
}

void Physics::SetGravity(core::Vec3 gravity) {
    // While a world exists only the world is told. The fallback keeps its older value, and
    // gravity() returns that value again whenever no world is current.
    if (PhysicsWorld* w = PhysicsWorld::Current()) {
        w->SetGravity(gravity);
    } else if (gravity.IsFinite()) {
        gFallbackGravity = gravity;
    }
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w != nullptr ? w->queriesHitTriggers() : gFallbackHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) {
        w->SetQueriesHitTriggers(hit);
    } else {
        gFallbackHitTriggers = hit;
    }
}

namespace physics_detail {
namespace {

// Bullet needs a finite segment; far beyond any arena.
constexpr float kLongestRay = 1.0e5f;

/// Layer mask, trigger and group filtering shared by both ray kinds. A body's colliders are
/// filtered one by one once the hit says which child it was.
class RayFilter : public btCollisionWorld::RayResultCallback {
public:
    RayFilter(int layerMask, bool triggers) : layerMask_(layerMask), triggers_(triggers) {
        // Rays never see the inside of a mesh collider.
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    // Runs on the broadphase proxy, before the shape itself is tested. It replaces Bullet's own
    // group and mask test, so the callback's filter fields play no part. A lone collider is
    // settled here by its layer; a body passes whatever its layers are, because its colliders may
    // sit on objects with different ones, and Resolve checks the one that was hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const int group = proxy->m_collisionFilterGroup;
        if (group == 0) return false;  // a body with no collider
        if (!triggers_ && (group & kGroupTriggers) != 0) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kObjectCollider)
            return Accepts(*static_cast<const ColliderRecord*>(object->getUserPointer()));
        return object->getUserIndex() == kObjectBody;
    }

protected:
    bool Accepts(const ColliderRecord& r) const {
        const int layer = r.collider->gameObject().layer();
        // The layer is a bit position: layer 3 with mask 8 gives (8 >> 3) & 1 = 1 and passes,
        // while layer 2 gives 2 & 1 = 0. A mask of -1 lets every layer through. The layer must
        // stay within 0..31 for the shift to be defined.
        return ((layerMask_ >> layer) & 1) != 0;
    }

    /// The collider a result is for (null when filtered out), and the triangle if it has one.
    const ColliderRecord* Resolve(const btCollisionWorld::LocalRayResult& r, int& triangle) const {
        // The object kind decides what the index in the shape info means: a child of the compound
        // for a body, a triangle for a lone collider. So a hit on a body leaves `triangle` at -1,
        // even when the child is a mesh.
        const btCollisionObject* object = r.m_collisionObject;
        triangle = -1;
        if (object->getUserIndex() == kObjectBody) {
            // Bullet reports a compound's child index in the triangle slot.
            const int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : 0;
            const ColliderRecord* c = WorldImpl::ColliderOf(object, child);
            return c != nullptr && Accepts(*c) ? c : nullptr;
        }
        if (r.m_localShapeInfo != nullptr) triangle = r.m_localShapeInfo->m_triangleIndex;
        // No layer check is needed here, since needsCollision already made it for a lone collider.
        return static_cast<const ColliderRecord*>(object->getUserPointer());
    }

    /// Bullet reports a hit at fraction 0 for a convex shape around the origin; such a
    /// collider is not on the ray.
    static bool StartsInside(const btCollisionWorld::LocalRayResult& r) { return r.m_hitFraction <= 0; }

    // Despite its name, m_hitNormalLocal is already in world space when the flag is set. Otherwise
    // only the rotation is applied, as a direction must not pick up the object's position.
    static btVector3 WorldNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
        return normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    }

private:
    int layerMask_;
    bool triggers_;
};

class ClosestRay final : public RayFilter {
public:
    using RayFilter::RayFilter;

    // The returned fraction is how far along the segment Bullet keeps looking, so a rejected
    // result must return the old value. With the best hit at 0.5, a collider on a filtered layer
    // at 0.3 returns 0.5, and one at 0.4 behind it can still win. Of two hits at the same fraction
    // the first reported stays.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction || StartsInside(r)) return m_closestHitFraction;
        int triangle = -1;
        const ColliderRecord* c = Resolve(r, triangle);
        if (c == nullptr) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = c;
        bestTriangle = triangle;
        bestNormal = WorldNormal(r, normalInWorldSpace);
        return m_closestHitFraction;
    }

    const ColliderRecord* best = nullptr;
    int bestTriangle = -1;
    btVector3 bestNormal{0, 0, 0};
};

// The nearest entry found so far for one collider. The fraction runs from 0 at the ray's origin to
// 1 at the segment's end; `triangle` is -1 when the result names none.
struct RawHit {
    const ColliderRecord* collider;
    btScalar fraction;
    btVector3 normal;
    int triangle;
};

// Gathers hits along the whole segment: m_closestHitFraction is never lowered, so a near hit does
// not hide those behind it. The output vector and the owner list are only referred to, and both
// must outlive the cast.
class AllRay final : public RayFilter {
public:
    AllRay(int layerMask, bool triggers, std::vector<RawHit>& out, std::span<const GameObject* const> owners)
        : RayFilter(layerMask, triggers), hits(out), owners_(owners) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayFilter::needsCollision(proxy)) return false;
        if (owners_.empty()) return true;
        // Only the owners' shapes are tested: a body's when it or one of its colliders is theirs.
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kObjectCollider) return Owned(*static_cast<const ColliderRecord*>(object->getUserPointer()));
        // The base test lets through lone colliders and bodies only, and the former returned
        // above, so the user pointer is a BodyRecord.
        const auto& body = *static_cast<const BodyRecord*>(object->getUserPointer());
        if (IsOwner(body.rigidbody->gameObject())) return true;
        for (const ColliderRecord* c : body.children) {
            if (IsOwner(c->collider->gameObject())) return true;
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (StartsInside(r)) return m_closestHitFraction;
        int triangle = -1;
        const ColliderRecord* c = Resolve(r, triangle);
        // needsCollision admits a whole body for one matching child, so each hit is checked again.
        // If a body has colliders on objects P and Q and only P is an owner, a hit on Q is dropped
        // here. When the body's own object is an owner, all its colliders count.
        if (c == nullptr || (!owners_.empty() && !Owned(*c))) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        // One hit per collider, where the ray enters it.
        for (RawHit& h : hits) {
            if (h.collider != c) continue;
            // Bullet may report several triangles of one mesh, in no order of distance. After a
            // hit at 0.6, one at 0.4 replaces the entire entry, so normal and triangle stay
            // matched to the fraction; a later one at 0.5 is ignored.
            if (r.m_hitFraction < h.fraction) h = {c, r.m_hitFraction, WorldNormal(r, normalInWorldSpace), triangle};
            return m_closestHitFraction;
        }
        hits.push_back({c, r.m_hitFraction, WorldNormal(r, normalInWorldSpace), triangle});
        return m_closestHitFraction;
    }

    std::vector<RawHit>& hits;

private:
    bool IsOwner(const GameObject& o) const { return std::find(owners_.begin(), owners_.end(), &o) != owners_.end(); }
    // A collider belongs to an owner through its own object or through the object of its body;
    // other ancestors are not looked at.
    bool Owned(const ColliderRecord& c) const {
        return IsOwner(c.collider->gameObject()) || (c.body != nullptr && IsOwner(c.body->rigidbody->gameObject()));
    }

    std::span<const GameObject* const> owners_;
};

// Barycentric weights of `p` in triangle (a, b, c), for the corners in that order.
core::Vec3 Barycentric(core::Vec3 p, core::Vec3 a, core::Vec3 b, core::Vec3 c) {
    // Solves p - a = v * (b - a) + w * (c - a) from dot products, so a point slightly off the
    // plane gets the weights of its projection. For a = (0,0,0), b = (2,0,0), c = (0,2,0) and p =
    // (1,0.5,0): d00 = d11 = 4, d01 = 0, d20 = 2, d21 = 1, denom = 16, giving v = 0.5, w = 0.25
    // and 0.25 for a.
    const core::Vec3 v0 = b - a, v1 = c - a, v2 = p - a;
    const float d00 = core::Vec3::Dot(v0, v0), d01 = core::Vec3::Dot(v0, v1), d11 = core::Vec3::Dot(v1, v1);
    const float d20 = core::Vec3::Dot(v2, v0), d21 = core::Vec3::Dot(v2, v1);
    const float denom = d00 * d11 - d01 * d01;
    // `denom` is the square of twice the triangle's area. For a triangle with next to none, all
    // the weight goes to the first corner instead of dividing by nearly zero.
    if (std::fabs(denom) < 1e-30f) return {1.0f, 0.0f, 0.0f};
    const float v = (d11 * d20 - d01 * d21) / denom;
    const float w = (d00 * d21 - d01 * d20) / denom;
    return {1.0f - v - w, v, w};
}

// Turns a raw result into the caller's hit. `direction` must be the unit vector and `length` the
// segment length used for the cast, as the fraction is relative to them: 0.25 of a length of 20 is
// a distance of 5.
void Fill(RaycastHit& hit, const ColliderRecord& c, btScalar fraction, const btVector3& normal, int triangle,
          core::Vec3 origin, core::Vec3 direction, float length) {
    // The reset matters for a reused `hit`: the early returns below leave the triangle fields
    // untouched, and they must not show an earlier cast's values.
    hit = RaycastHit{};
    hit.distance = fraction * length;
    hit.point = origin + direction * hit.distance;
    hit.normal = ToVec(normal).Normalized();
    hit.collider = c.collider;
    hit.rigidbody = c.body != nullptr ? c.body->rigidbody : nullptr;
    // For a collider on a body this is the body's transform, not that of the child object hit;
    // `collider` still leads to the latter.
    hit.transform = hit.rigidbody != nullptr ? &hit.rigidbody->transform() : &c.collider->transform();
    if (triangle < 0 || c.collider->kind() != ColliderKind::Mesh) return;
    const auto& meshCollider = static_cast<const MeshCollider&>(*c.collider);
    const Mesh* mesh = meshCollider.sharedMesh().get();
    // A hull's faces are not the mesh's triangles, so a convex collider gets no triangle data. The
    // count check keeps the index reads below within the mesh as it is now.
    if (meshCollider.convex() || mesh == nullptr || triangle >= mesh->triangleCount()) return;
    const std::size_t t = static_cast<std::size_t>(triangle) * 3;
    const std::uint32_t i0 = mesh->triangles[t], i1 = mesh->triangles[t + 1], i2 = mesh->triangles[t + 2];
    // The mesh's corners are in the object's local space, so the world hit point is taken there
    // before it is weighed against them.
    const core::Vec3 local = c.collider->transform().InverseTransformPoint(hit.point);
    hit.triangleIndex = triangle;
    hit.barycentricCoordinate = Barycentric(local, mesh->positions[i0], mesh->positions[i1], mesh->positions[i2]);
    // Texture coordinates are blended only when there is one for each vertex; otherwise
    // textureCoord keeps its default.
    if (mesh->uvs.size() == mesh->positions.size()) {
        const core::Vec3 b = hit.barycentricCoordinate;
        hit.textureCoord = mesh->uvs[i0] * b.x + mesh->uvs[i1] * b.y + mesh->uvs[i2] * b.z;
    }
}

// Normalised direction and usable length, or false for a ray that can hit nothing.
bool Segment(core::Vec3 origin, core::Vec3& direction, float maxDistance, float& length) {
    // `direction` is normalised in place because the callers go on to use it for the segment's end
    // and for Fill. An infinite maxDistance is allowed and becomes kLongestRay; zero or a negative
    // one makes the ray unusable.
    if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(maxDistance)) return false;
    direction = direction.Normalized();
    if (direction.SqrLength() == 0.0f) return false;
    length = std::min(maxDistance, kLongestRay);
    return length > 0.0f;
}

}  // namespace

bool WorldImpl::Raycast(core::Vec3 origin, core::Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                        bool triggers) {
    float length = 0.0f;
    // A ray refused here leaves before PrepareQuery, unlike one with an empty layer mask, which
    // still runs it. On each miss `hit` is left unwritten.
    if (!Segment(origin, direction, maxDistance, length)) return false;
    PrepareQuery();
    if (layerMask == 0) return false;  // no layer passes; the bounds above are brought up to date all the same
    const btVector3 from = ToBt(origin), to = ToBt(origin + direction * length);
    ClosestRay ray(layerMask, triggers);
    world_->rayTest(from, to, ray);
    if (ray.best == nullptr) return false;
    Fill(hit, *ray.best, ray.m_closestHitFraction, ray.bestNormal, ray.bestTriangle, origin, direction, length);
    return true;
}

int WorldImpl::RaycastAll(core::Vec3 origin, core::Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                          int layerMask, bool triggers, std::span<const GameObject* const> owners) {
    hits.clear();
    float length = 0.0f;
    if (!Segment(origin, direction, maxDistance, length)) return 0;
    PrepareQuery();
    if (layerMask == 0) return 0;  // no layer passes; the bounds above are brought up to date all the same
    thread_local std::vector<RawHit> raw;  // kept between calls: no allocation once warm
    if (raw.capacity() < 64) raw.reserve(64);  // room at the first cast, not when a ray first meets many
    // The buffer outlives the call, so last time's entries must go before the cast: AllRay looks
    // through it for colliders already hit and would merge new hits with old ones.
    raw.clear();
    const btVector3 from = ToBt(origin), to = ToBt(origin + direction * length);
    AllRay ray(layerMask, triggers, raw, owners);
    world_->rayTest(from, to, ray);
    // Nearest first. Bullet's visiting order says nothing about distance, and the serial settles
    // equal fractions so that the result does not depend on that order either.
    std::sort(raw.begin(), raw.end(), [](const RawHit& x, const RawHit& y) {
        if (x.fraction != y.fraction) return x.fraction < y.fraction;
        return x.collider->serial < y.collider->serial;
    });
    for (const RawHit& h : raw) {
        hits.emplace_back();
        Fill(hits.back(), *h.collider, h.fraction, h.normal, h.triangle, origin, direction, length);
    }
    return static_cast<int>(hits.size());
}

}  // namespace physics_detail
}  // namespace engine
