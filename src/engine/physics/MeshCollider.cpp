/*
 * Settles which mesh a mesh collider uses and has its convex hull prepared ahead of need. A mesh
 * set explicitly wins; otherwise Awake stores the one the shared source function gives, if a
 * source is set. Each change that leaves the collider convex goes through WarmHull, which needs a
 * current world and a mesh and otherwise does nothing.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
MeshCollider::MeshSource gObjectMeshSource = nullptr;
}  // namespace

void MeshCollider::SetObjectMeshSource(MeshSource source) { gObjectMeshSource = source; }

void MeshCollider::Awake() {
    if (!sharedMesh_ && gObjectMeshSource != nullptr) sharedMesh_ = gObjectMeshSource(gameObject());
    awoken_ = true;
    if (convex_) WarmHull();
}

std::shared_ptr<Mesh> MeshCollider::physicsMesh() const {
    // Once awake, a null mesh stays null: the source is not asked again.
    if (sharedMesh_ || awoken_ || gObjectMeshSource == nullptr) return sharedMesh_;
    return gObjectMeshSource(gameObject());
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    if (convex_) WarmHull();
    MarkShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex == convex_) return;
    convex_ = convex;
    if (convex_) WarmHull();
    MarkShapeChanged();
}

void MeshCollider::WarmHull() const {
    // A problem with the mesh is reported when the collider joins the scene, naming it.
    PhysicsWorld* w = PhysicsWorld::Current();
    if (w == nullptr) return;
    if (const std::shared_ptr<Mesh> mesh = physicsMesh()) w->impl().PrepareHull(mesh);
}

}  // namespace engine
