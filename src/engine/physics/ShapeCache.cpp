/*
 * Turns colliders into Bullet shapes at a world scale: boxes, spheres and capsules from the
 * collider's own numbers, meshes from data cached per mesh. The first convex use of a mesh
 * computes its hull points and the first non-convex use its triangle tree; both are kept unscaled,
 * so colliders of different scales share them. Each done flag is set before the work starts, so a
 * mesh that failed is not tried again and later callers get the stored problem. Triangle shapes
 * point into the cached tree, so they must be gone before Clear(). RemakeInPlace bypasses Build
 * for a capsule whose dimensions change.
 */
#include "engine/physics/ShapeCache.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/SphereCollider.h"

namespace engine::physics_detail {
namespace {

constexpr float kMinExtent = 1e-4f;     // world units; thinner shapes are thickened to this
constexpr float kBoxMargin = 0.04f;     // Bullet's default rounding of box edges
constexpr float kHullMargin = 0.01f;    // hulls grow by this; small, since fragments are small
constexpr float kMinMeshScale = 1e-6f;  // a mesh squashed flatter than this has no usable surface

std::string MeshName(const Mesh& m) { return m.name.empty() ? std::string("(unnamed)") : m.name; }

float MaxOf(core::Vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }

core::Vec3 Abs(core::Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Zero volume when the points lie on a plane, a line or a point: the distance of the farthest
// point from the best plane through three far-apart points is below a tolerance relative to
// the mesh's size.
std::string VolumeProblem(const std::vector<core::Vec3>& pts) {
    // The list must not be empty and its points must be finite; BuildHull checks both first. A NaN
    // distance would lose each comparison below and go unnoticed.
    const core::Vec3 p0 = pts[0];
    auto farthest = [&pts](auto&& distance) {
        std::size_t best = 0;
        // Starts below zero so that the first point is taken even when all distances are 0.
        float bestDistance = -1.0f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const float d = distance(pts[i]);
            if (d > bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return std::pair{pts[best], bestDistance};
    };
    const auto [p1, d1] = farthest([&](core::Vec3 p) { return (p - p0).Length(); });
    // Relative to size, with a floor for tiny meshes: an extent of 10 gives 1e-3, an extent of
    // 0.001 gives 1e-6.
    const float tolerance = std::max(1e-6f, d1 * 1e-4f);
    if (d1 <= tolerance) return "all its points coincide";
    const core::Vec3 axis = (p1 - p0) / d1;
    // The axis has unit length, so the length of the cross product is the point's distance from
    // the line through p0 and p1.
    const auto [p2, d2] = farthest([&](core::Vec3 p) { return core::Vec3::Cross(p - p0, axis).Length(); });
    if (d2 <= tolerance) return "all its points lie on one line";
    // p2 is known to lie off the line by now, so the cross product is not zero and has a direction
    // to normalize.
    const core::Vec3 normal = core::Vec3::Cross(p1 - p0, p2 - p0).Normalized();
    const auto [p3, d3] = farthest([&](core::Vec3 p) { return std::fabs(core::Vec3::Dot(p - p0, normal)); });
    (void)p3;
    if (d3 <= tolerance) return "all its points lie in one plane, so its hull has no volume";
    return {};
}

// A capsule's Bullet dimensions at world scale `s`: the radius across the axis and the length
// of the cylinder between the caps (our height includes both caps; Bullet's counts neither).
struct CapsuleSize {
    int axis;
    float radius;
    float straight;
};
// Expects `s` without negative parts, as Abs leaves it. Radius 0.5 and height 2 along y at scale
// (1, 3, 2): the radius takes the larger side scale and becomes 1, and the straight part is 2·3 -
// 2·1 = 4. A height below two radii gives a straight part of 0, which is a sphere.
std::optional<CapsuleSize> CapsuleAt(const CapsuleCollider& c, core::Vec3 s) {
    if (!std::isfinite(c.radius()) || !std::isfinite(c.height())) return std::nullopt;
    const int axis = c.direction();
    const float axisScale = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
    const float sideScale = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
    const float radius = std::max(std::fabs(c.radius()) * sideScale, kMinExtent);
    const float straight = std::max(0.0f, std::fabs(c.height()) * axisScale - 2.0f * radius);
    return CapsuleSize{axis, radius, straight};
}

// Half the size of `hull` when its corners are those of a box along the axes centred on the
// origin (a box mesh's hull, exactly: each coordinate takes one of two values).
std::optional<btVector3> CentredBoxHalfExtents(const std::vector<btVector3>& hull) {
    if (hull.size() != 8) return std::nullopt;
    btVector3 lo = hull[0], hi = hull[0];
    for (const btVector3& v : hull) {
        lo.setMin(v);
        hi.setMax(v);
    }
    for (const btVector3& v : hull) {
        for (int a = 0; a < 3; ++a) {
            // Compared exactly on purpose: lo and hi are copies of corner coordinates, so a true
            // box matches to the bit. A box turned within its mesh fails here and stays a general
            // hull.
            if (v[a] != lo[a] && v[a] != hi[a]) return std::nullopt;
        }
    }
    const btVector3 half = (hi - lo) * btScalar(0.5);
    for (int a = 0; a < 3; ++a) {
        // btBoxShape is centred on its own origin and has no offset, so a box lying off-centre has
        // to stay a hull. The tolerance grows with the size of the box.
        if (std::fabs(lo[a] + hi[a]) > 1e-5f * half.length()) return std::nullopt;
    }
    return half;
}

// The -1 for other shapes equals no capsule axis, so the comparison in RemakeInPlace fails for
// them.
int CapsuleAxisOf(const btCollisionShape& shape) {
    if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return -1;
    return static_cast<const btCapsuleShape&>(shape).getUpAxis();
}

}  // namespace

ShapeCache::~ShapeCache() = default;

// All checks come before the shape is released, so a false return leaves the old shape whole and
// the caller can still use Build.
bool ShapeCache::RemakeInPlace(std::unique_ptr<btCollisionShape>& shape, const Collider& collider, core::Vec3 scale) {
    if (!shape || collider.kind() != ColliderKind::Capsule) return false;
    const core::Vec3 s = Abs(scale);
    if (!s.IsFinite()) return false;
    const std::optional<CapsuleSize> size = CapsuleAt(static_cast<const CapsuleCollider&>(collider), s);
    if (!size || CapsuleAxisOf(*shape) != size->axis) return false;
    // The same class as Build would make (the axis picks it), so the block fits it exactly.
    btCollisionShape* old = shape.release();
    void* memory = old;
    // Ends the old object but keeps its block. It had to be released first, or the unique_ptr
    // would still own, and later delete, a dead object.
    old->~btCollisionShape();
    btCollisionShape* fresh = nullptr;
    if (size->axis == 0) {
        fresh = new (memory) btCapsuleShapeX(size->radius, size->straight);
    } else if (size->axis == 2) {
        fresh = new (memory) btCapsuleShapeZ(size->radius, size->straight);
    } else {
        fresh = new (memory) btCapsuleShape(size->radius, size->straight);
    }
    // Ownership of the block goes back to the unique_ptr, which frees it as usual later.
    shape.reset(fresh);
    return true;
}

void ShapeCache::Clear() { entries_.clear(); }

// `mesh` must not be null; PrepareHull and Build test it before calling.
ShapeCache::MeshEntry& ShapeCache::EntryFor(const std::shared_ptr<Mesh>& mesh) {
    std::unique_ptr<MeshEntry>& slot = entries_[mesh.get()];
    if (!slot) {
        slot = std::make_unique<MeshEntry>();
        slot->mesh = mesh;
    }
    return *slot;
}

// Doing the work ahead means a later Build for a convex collider finds hullDone set and only makes
// the shape.
std::string ShapeCache::PrepareHull(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return "it has no mesh";
    MeshEntry& e = EntryFor(mesh);
    BuildHull(e);
    return e.hullProblem;
}

// Leaves either corners in `hull` or a sentence in `hullProblem`; callers test the sentence before
// reading the corners.
void ShapeCache::BuildHull(MeshEntry& e) {
    if (e.hullDone) return;
    e.hullDone = true;
    const Mesh& m = *e.mesh;
    const std::string name = "mesh '" + MeshName(m) + "'";
    // Triangles only have to exist: the hull is made of all positions, including any that no
    // triangle uses.
    if (m.triangles.empty() || m.positions.size() < 4) {
        e.hullProblem = name + " has no triangles to make a convex hull of";
        return;
    }
    for (const core::Vec3& p : m.positions) {
        if (!p.IsFinite()) {
            e.hullProblem = name + " has a vertex that is not finite";
            return;
        }
    }
    if (std::string problem = VolumeProblem(m.positions); !problem.empty()) {
        e.hullProblem = name + " is degenerate: " + problem;
        return;
    }
    btConvexHullComputer hull;
    // Reads the positions in place, stepping by sizeof(Vec3), which relies on x, y and z being
    // consecutive floats. The two zeros ask for no shrinking of the hull.
    hull.compute(&m.positions[0].x, static_cast<int>(sizeof(core::Vec3)), static_cast<int>(m.positions.size()), 0, 0);
    if (hull.vertices.size() < 4) {
        e.hullProblem = name + " is degenerate: its hull has fewer than four corners";
        return;
    }
    e.hull.assign(&hull.vertices[0], &hull.vertices[0] + hull.vertices.size());
    // Found once on the unscaled hull; scaling along the axes keeps a box a box, so the answer
    // holds at each scale.
    e.boxHalfExtents = CentredBoxHalfExtents(e.hull);
}

void ShapeCache::BuildTriangles(MeshEntry& e) {
    if (e.trianglesDone) return;
    e.trianglesDone = true;
    const Mesh& m = *e.mesh;
    const std::string name = "mesh '" + MeshName(m) + "'";
    if (m.triangles.size() < 3) {
        e.trianglesProblem = name + " has no triangles";
        return;
    }
    // Must run before the loop below, which uses the mesh's indices to read positions without
    // checking them.
    if (std::string problem = m.Validate(); !problem.empty()) {
        e.trianglesProblem = name + " is malformed: " + problem;
        return;
    }
    bool anyArea = false;
    for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        const core::Vec3 a = m.positions[m.triangles[i]], b = m.positions[m.triangles[i + 1]],
                         c = m.positions[m.triangles[i + 2]];
        if (!a.IsFinite() || !b.IsFinite() || !c.IsFinite()) {
            e.trianglesProblem = name + " has a vertex that is not finite";
            return;
        }
        // The cross product is twice the triangle's area, so this squared limit means an area of
        // about 5e-11. One triangle above it is enough; thinner ones stay in the mesh.
        if (core::Vec3::Cross(b - a, c - a).SqrLength() > 1e-20f) anyArea = true;
    }
    if (!anyArea) {
        e.trianglesProblem = name + " is degenerate: all its triangles have zero area";
        return;
    }
    // Bullet's vertex array keeps pointers and copies nothing, so the data moves into vectors
    // owned by the entry. They must not be resized once the array below is made.
    e.vertices.reserve(m.positions.size() * 3);
    for (const core::Vec3& p : m.positions) {
        e.vertices.push_back(p.x);
        e.vertices.push_back(p.y);
        e.vertices.push_back(p.z);
    }
    e.indices.assign(m.triangles.begin(), m.triangles.end());
    e.array = std::make_unique<btTriangleIndexVertexArray>(m.triangleCount(), e.indices.data(),
                                                           static_cast<int>(3 * sizeof(int)), m.vertexCount(),
                                                           e.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // The tree in turn points to the array. The flags ask for compressed bounds and for the tree
    // to be built now, so that later shapes only wrap it.
    e.tree = std::make_unique<btBvhTriangleMeshShape>(e.array.get(), true, true);
}

// A case that breaks out of the switch ends in the shared message about a value that is not
// finite; the other failures set their own sentence and return null at once.
std::unique_ptr<btCollisionShape> ShapeCache::Build(const Collider& collider, core::Vec3 scale,
                                                    const std::shared_ptr<Mesh>& mesh, std::string& problem) {
    const core::Vec3 s = Abs(scale);
    if (!s.IsFinite()) {
        problem = "the object's scale is not finite";
        return nullptr;
    }
    switch (collider.kind()) {
        case ColliderKind::Box: {
            const core::Vec3 size = static_cast<const BoxCollider&>(collider).size();
            if (!size.IsFinite()) break;
            const core::Vec3 half = core::Vec3::Scale(Abs(size), s) * 0.5f;
            // The floor keeps flat boxes solid: size (2, 0, 4) at scale 1 has half extents (1,
            // 1e-4, 2).
            const btVector3 h(std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent));
            auto box = std::make_unique<btBoxShape>(h);
            // The margin is carved out of the half extents: keep it well inside thin boxes.
            box->setMargin(std::min(kBoxMargin, 0.25f * std::min(h.x(), std::min(h.y(), h.z()))));
            return box;
        }
        case ColliderKind::Sphere: {
            const float radius = static_cast<const SphereCollider&>(collider).radius();
            if (!std::isfinite(radius)) break;
            // A Bullet sphere has a single radius, so the largest scale wins: radius 0.5 at scale
            // (1, 3, 2) becomes 1.5.
            return std::make_unique<btSphereShape>(std::max(std::fabs(radius) * MaxOf(s), kMinExtent));
        }
        case ColliderKind::Capsule: {
            const std::optional<CapsuleSize> size = CapsuleAt(static_cast<const CapsuleCollider&>(collider), s);
            if (!size) break;
            // The choice of class by axis must match RemakeInPlace, which builds the new capsule
            // in the block allocated here.
            if (size->axis == 0) return std::make_unique<btCapsuleShapeX>(size->radius, size->straight);
            if (size->axis == 2) return std::make_unique<btCapsuleShapeZ>(size->radius, size->straight);
            return std::make_unique<btCapsuleShape>(size->radius, size->straight);
        }
        case ColliderKind::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(collider);
            if (!mesh) {
                problem = "it has no mesh";
                return nullptr;
            }
            // A squashed mesh is refused, where the other kinds are thickened to kMinExtent.
            // Testing this first also avoids building cached data for a shape that cannot be made.
            if (std::min(s.x, std::min(s.y, s.z)) < kMinMeshScale) {
                problem = "the object's scale is zero along an axis";
                return nullptr;
            }
            MeshEntry& e = EntryFor(mesh);
            if (m.convex()) {
                BuildHull(e);
                if (!e.hullProblem.empty()) {
                    problem = e.hullProblem;
                    return nullptr;
                }
                if (e.boxHalfExtents) {
                    // The same solid as the hull with its margin, but box pairs take Bullet's
                    // box-box test, a fraction of the general convex test's cost (boxes cut
                    // from props are most of the fragments). The margin is carved out of a
                    // box's half extents, so they grow by it here.
                    const btVector3 margin(kHullMargin, kHullMargin, kHullMargin);
                    // A half extent of 0.5 at scale 2 becomes 1.01. The margin is added after
                    // scaling, so it stays the same at each scale.
                    auto box = std::make_unique<btBoxShape>(*e.boxHalfExtents * ToBt(s) + margin);
                    box->setMargin(kHullMargin);
                    return box;
                }
                // The constructor copies the corners, so this shape does not depend on the cache
                // afterwards, and the scale set below leaves the shared points alone.
                auto hull = std::make_unique<btConvexHullShape>(&e.hull[0][0], static_cast<int>(e.hull.size()),
                                                                static_cast<int>(sizeof(btVector3)));
                hull->setMargin(kHullMargin);
                hull->setLocalScaling(ToBt(s));
                return hull;
            }
            BuildTriangles(e);
            if (!e.trianglesProblem.empty()) {
                problem = e.trianglesProblem;
                return nullptr;
            }
            // A thin wrapper holding only the scale and a pointer to the shared tree, so another
            // collider of the same mesh costs no new tree.
            return std::make_unique<btScaledBvhTriangleMeshShape>(e.tree.get(), ToBt(s));
        }
    }
    problem = "a size, radius or height is not finite";
    return nullptr;
}

}  // namespace engine::physics_detail
