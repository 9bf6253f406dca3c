#pragma once

#include <memory>

#include "engine/physics/Collider.h"

namespace engine {

/// A collider made from a triangle mesh, in the object's local coordinates and scale.
///
/// Convex: the convex hull of the mesh's points, usable on rigid bodies; hulls are built once
/// per mesh and shared. Non-convex: the exact triangles, for static surfaces only; ray hits on
/// it report the triangle and its interpolated texture coordinate. Only front faces (clockwise
/// seen from outside) are hit by rays.
///
/// An empty or degenerate mesh (no triangles, or a hull of zero volume) is reported with an
/// error line naming the object, and the collider stays out of the physics scene.
class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(ColliderKind::Mesh) {}

    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    bool convex() const { return convex_; }
    /// Making it convex builds the mesh's hull now (if not cached yet), so a hull is never
    /// built in the middle of a round when the collider is first enabled. Before the collider
    /// awakes that is the mesh it will take from its object (see SetObjectMeshSource).
    void SetConvex(bool convex);

    /// Where a mesh collider without a mesh takes one from when it awakes: the object's own
    /// mesh, as the rendering layer knows it. Null (the default) leaves the mesh unset.
    using MeshSource = std::shared_ptr<Mesh> (*)(const GameObject& object);
    static void SetObjectMeshSource(MeshSource source);

    void Awake();

    template <class V> static void Fields(V& v) {
        BaseFields<MeshCollider>(v);
        v("sharedMesh", &MeshCollider::sharedMesh_);
        v("convex", &MeshCollider::convex_);
    }

private:
    friend class physics_detail::WorldImpl;

    /// The mesh the shape is made of: the shared mesh, or before Awake the one Awake will take.
    std::shared_ptr<Mesh> physicsMesh() const;
    void WarmHull() const;

    std::shared_ptr<Mesh> sharedMesh_;
    bool convex_ = false;
    bool awoken_ = false;
};

}  // namespace engine
