#pragma once
// Private to engine/physics: includes Bullet.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "core/Vec3.h"
#include "engine/Mesh.h"

namespace engine {
class Collider;
}

namespace engine::physics_detail {

/// Builds the Bullet shape of a collider at a given world scale, and keeps what can be shared
/// between colliders of one mesh: its convex hull points and its triangle tree.
///
/// Entries hold their mesh alive until Clear() (at scene unload), so a mesh's address never
/// names two meshes; meshes are taken as unchanging once a collider used them.
class ShapeCache {
public:
    ShapeCache() = default;
    ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    /// The shape of `collider` at `scale` (its object's world scale), or null with `problem`
    /// set to a sentence saying why not. A mesh collider's shape is made of `mesh` (its own
    /// mesh, or the one it will take when it awakes); other kinds ignore it.
    std::unique_ptr<btCollisionShape> Build(const Collider& collider, core::Vec3 scale,
                                            const std::shared_ptr<Mesh>& mesh, std::string& problem);
    /// Makes `shape` (built earlier for `collider`) over into the shape Build would make at
    /// `scale`, in its own memory, when it is a capsule of the same axis and the new one is
    /// sound; returns whether it did. A character growing rebuilds its capsule this way, so
    /// growth allocates nothing. Only for a shape nothing points at any more.
    static bool RemakeInPlace(std::unique_ptr<btCollisionShape>& shape, const Collider& collider, core::Vec3 scale);
    /// Builds and caches the hull of `mesh` now; returns the problem, empty when usable.
    std::string PrepareHull(const std::shared_ptr<Mesh>& mesh);
    void Clear();

private:
    struct MeshEntry {
        std::shared_ptr<const Mesh> mesh;
        bool hullDone = false;
        std::string hullProblem;
        std::vector<btVector3> hull;
        /// Set when the hull is a box along the mesh's axes, centred on its origin: half its size.
        std::optional<btVector3> boxHalfExtents;
        bool trianglesDone = false;
        std::string trianglesProblem;
        std::vector<int> indices;
        std::vector<btScalar> vertices;
        std::unique_ptr<btTriangleIndexVertexArray> array;
        std::unique_ptr<btBvhTriangleMeshShape> tree;
    };
    MeshEntry& EntryFor(const std::shared_ptr<Mesh>& mesh);
    void BuildHull(MeshEntry& e);
    void BuildTriangles(MeshEntry& e);

    std::unordered_map<const Mesh*, std::unique_ptr<MeshEntry>> entries_;
};

}  // namespace engine::physics_detail
