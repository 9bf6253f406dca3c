#pragma once

#include <limits>
#include <span>
#include <vector>

#include "core/Vec2.h"
#include "core/Vec3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  ///< as Physics::queriesHitTriggers() says (on by default)
    Ignore,
    Collide,
};

/// One ray hit.
struct RaycastHit {
    core::Vec3 point;       ///< world position where the ray enters the collider
    core::Vec3 normal;      ///< unit surface normal there
    float distance = 0.0f;  ///< from the ray origin, world units
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  ///< the body the collider belongs to, or null
    Transform* transform = nullptr;  ///< the body's transform if any, else the collider's
    /// Non-convex mesh colliders only (else -1 and zeros): the triangle hit, the barycentric
    /// weights of its three corners (b0 + b1 + b2 = 1) and the texture coordinate
    /// uv = b0·uv[t0] + b1·uv[t1] + b2·uv[t2] (zero when the mesh has no UVs).
    int triangleIndex = -1;
    core::Vec3 barycentricCoordinate;
    core::Vec2 textureCoord;
};

/// Scene queries and global settings of the current PhysicsWorld.
///
/// Rays skip disabled colliders, colliders of inactive objects, colliders that contain the
/// ray's origin and the back faces of mesh colliders. Layer mask bit i stands for layer i.
class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    /// The nearest hit within `maxDistance` along `direction` (normalised here; a zero
    /// direction hits nothing). False without a hit or without a physics world.
    static bool Raycast(core::Vec3 origin, core::Vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(core::Vec3 origin, core::Vec3 direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider on the ray, one hit each at its entry point, nearest first. `hits` is
    /// cleared and refilled (its storage is reused, so a kept vector does not allocate).
    /// Returns the number of hits.
    static int RaycastAll(core::Vec3 origin, core::Vec3 direction, std::vector<RaycastHit>& hits,
                          float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// RaycastAll for the colliders on `owners` (or belonging to a body on one of them) only:
    /// the hits the full cast reports for those, without testing the others' shapes. No owner,
    /// no hit.
    static int RaycastAllOn(std::span<const GameObject* const> owners, core::Vec3 origin, core::Vec3 direction,
                            std::vector<RaycastHit>& hits, float maxDistance = Infinity,
                            int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Convenience form that returns a new vector.
    static std::vector<RaycastHit> RaycastAll(core::Vec3 origin, core::Vec3 direction, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// World units per second squared; (0, -9.81, 0) by default.
    static core::Vec3 gravity();
    static void SetGravity(core::Vec3 gravity);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
};

}  // namespace engine
