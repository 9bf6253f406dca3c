#pragma once

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

namespace engine::physics_detail {

/// The closest points of a segment and a box along the axes centred on the origin, both in
/// the box's frame: `t` is the place on the segment from `a` (0) to `b` (1), `onBox` the
/// box's point nearest to it (the same point when they meet).
struct SegmentBoxClosest {
    btScalar t;
    btVector3 onSegment;
    btVector3 onBox;
};
SegmentBoxClosest ClosestOfSegmentAndBox(const btVector3& a, const btVector3& b, const btVector3& halfExtents);

/// A capsule against a box (the characters on the floor and against walls and props): the
/// distance of the capsule's axis from the box, which is what Bullet's general convex test
/// works out by GJK, in closed form. When the axis reaches into the box (the capsule sunk
/// deeper than its radius) the general test, with its penetration solver, takes over.
class CapsuleBoxAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, btConvexPenetrationDepthSolver* deepSolver);
    ~CapsuleBoxAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (ownManifold_ && manifold_ != nullptr) manifolds.push_back(manifold_);
    }

    /// Registered for both orders of the pair.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
        btGjkEpaPenetrationDepthSolver deepSolver;
    };

private:
    btPersistentManifold* manifold_ = nullptr;  // a compound's shared one, or made at the first test
    bool ownManifold_ = false;
    btConvexPenetrationDepthSolver* deepSolver_;
};

/// Puts the game's own pair tests (above) in `dispatcher` in place of Bullet's general one.
void RegisterOwnAlgorithms(btCollisionDispatcher& dispatcher);

}  // namespace engine::physics_detail
