#include "engine/physics/CapsuleBoxCollision.h"

#include <new>

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

namespace engine::physics_detail {

namespace {

// Nearer than this the axis counts as inside the box: the direction between the two closest
// points is no longer sound, and the penetration solver finds the way out.
constexpr btScalar kAxisInside = btScalar(1e-4);

btVector3 ClampToBox(const btVector3& p, const btVector3& h) {
    return {btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()), btClamped(p.z(), -h.z(), h.z())};
}

}  // namespace

// The squared distance from the box along the segment is convex, and a quadratic between the
// places where the segment crosses one of the six face planes (there the set of coordinates
// lying outside the box's slabs changes). So the least of each piece's own minimum is the
// answer, with no iteration.
SegmentBoxClosest ClosestOfSegmentAndBox(const btVector3& a, const btVector3& b, const btVector3& h) {
    const btVector3 d = b - a;
    btScalar cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (const btScalar face : {-h[i], h[i]}) {
            const btScalar t = (face - a[i]) / d[i];
            if (!(t > 0 && t < 1)) continue;
            int at = n++;  // kept in order as they come: at most six
            for (; at > 1 && cuts[at - 1] > t; --at) cuts[at] = cuts[at - 1];
            cuts[at] = t;
        }
    }
    cuts[n++] = 1;
    SegmentBoxClosest best{0, a, ClampToBox(a, h)};
    btScalar bestDistance2 = (best.onSegment - best.onBox).length2();
    for (int k = 0; k + 1 < n; ++k) {
        const btScalar lo = cuts[k], hi = cuts[k + 1];
        const btScalar mid = (lo + hi) * btScalar(0.5);
        // On this piece, sum over the coordinates outside their slab of (a + t d - face)^2.
        btScalar quadratic = 0, linear = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar x = a[i] + mid * d[i];
            if (x >= -h[i] && x <= h[i]) continue;
            const btScalar face = x > h[i] ? h[i] : -h[i];
            quadratic += d[i] * d[i];
            linear += d[i] * (a[i] - face);
        }
        const btScalar t = quadratic > 0 ? btClamped(-linear / quadratic, lo, hi) : lo;
        const btVector3 p = a + d * t;
        const btVector3 q = ClampToBox(p, h);
        const btScalar distance2 = (p - q).length2();
        if (distance2 < bestDistance2) {
            bestDistance2 = distance2;
            best = {t, p, q};
        }
    }
    return best;
}

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         btConvexPenetrationDepthSolver* deepSolver)
    : btActivatingCollisionAlgorithm(ci, body0, body1), manifold_(ci.m_manifold), deepSolver_(deepSolver) {}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
    if (ownManifold_ && manifold_ != nullptr) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                           const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                           btManifoldResult* result) {
    if (manifold_ == nullptr) {
        manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        ownManifold_ = true;
    }
    result->setPersistentManifold(manifold_);

    const bool capsuleFirst = body0->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* capsuleSide = capsuleFirst ? body0 : body1;
    const btCollisionObjectWrapper* boxSide = capsuleFirst ? body1 : body0;
    const auto& capsule = *static_cast<const btCapsuleShape*>(capsuleSide->getCollisionShape());
    const auto& box = *static_cast<const btBoxShape*>(boxSide->getCollisionShape());
    const btTransform& boxPose = boxSide->getWorldTransform();

    // Like GJK: the capsule is its axis grown by its radius, the box its core grown by its
    // margin (the margin is carved out of the half extents).
    btVector3 tip(0, 0, 0);
    tip[capsule.getUpAxis()] = capsule.getHalfHeight();
    const btTransform capsuleInBox = boxPose.inverseTimes(capsuleSide->getWorldTransform());
    const SegmentBoxClosest c =
        ClosestOfSegmentAndBox(capsuleInBox(tip), capsuleInBox(-tip), box.getHalfExtentsWithoutMargin());
    const btVector3 gap = c.onSegment - c.onBox;
    const btScalar distance = gap.length();
    if (distance < kAxisInside) {
        btConvexConvexAlgorithm general(manifold_, btCollisionAlgorithmConstructionInfo(m_dispatcher, 0), body0, body1,
                                        deepSolver_, 0, 3);
        general.processCollision(body0, body1, info, result);
    } else {
        const btScalar radius = capsule.getRadius(), margin = box.getMargin();
        const btScalar depth = distance - radius - margin;
        if (depth < manifold_->getContactBreakingThreshold()) {
            const btVector3 normal = boxPose.getBasis() * (gap / distance);  // from the box to the capsule
            const btVector3 onBox = boxPose(c.onBox) + normal * margin;
            if (capsuleFirst) {
                result->addContactPoint(normal, onBox, depth);
            } else {
                result->addContactPoint(-normal, onBox + normal * depth, depth);
            }
        }
    }
    if (ownManifold_) result->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                               const btCollisionObjectWrapper* body0,
                                                                               const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    return new (memory) CapsuleBoxAlgorithm(ci, body0, body1, &deepSolver);
}

void RegisterOwnAlgorithms(btCollisionDispatcher& dispatcher) {
    static CapsuleBoxAlgorithm::CreateFunc capsuleBox;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &capsuleBox);
}

}  // namespace engine::physics_detail
