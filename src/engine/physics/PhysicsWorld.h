#pragma once

#include <memory>
#include <vector>

#include "core/Vec3.h"
#include "engine/RuntimeSystem.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class MeshCollider;
class Rigidbody;
class Runtime;
class Scene;

namespace physics_detail {
class WorldImpl;
}

/// The physics scene of the running game: owns the simulation and runs it as a runtime system.
///
/// Make one right after the Runtime and before the first scene loads; it registers itself
/// with the runtime and becomes `Current()`, which the physics components and the Physics
/// queries use. Each fixed step (after the components' FixedUpdate): bring colliders and
/// bodies up to date with their transforms, step the simulation once by dt, write the bodies'
/// poses back to their transforms, then deliver OnTriggerEnter, then OnCollisionEnter /
/// OnCollisionStay. Events go out in pair creation order, side A (the collider that joined
/// the scene first) before side B. A scene unload drops everything that belonged to it and
/// starts a fresh simulation, so a scene loaded twice runs the same both times.
///
/// Queries see the physics scene as the last step left it (plus colliders and bodies that
/// joined or left since); a transform moved after the step is picked up by the next step.
///
/// Joining and leaving allocate nothing once a round runs: a collider or body that is not
/// enabled by the end of the scene load (or of the frame it was made in) gets its shape,
/// convex hull and Bullet object then, and keeps them while it is out of the scene; Bullet's
/// own blocks are recycled (BulletMemory).
/// Colliders and bodies that were already awake when this world was made are not in it:
/// make the world first. A collider moved under another body by re-parenting keeps its old
/// body until it is disabled and enabled again.
class PhysicsWorld final : public RuntimeSystem {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the running game, or null when none exists.
    static PhysicsWorld* Current();

    core::Vec3 gravity() const;
    void SetGravity(core::Vec3 gravity);
    bool queriesHitTriggers() const;
    void SetQueriesHitTriggers(bool hit);

    bool Raycast(core::Vec3 origin, core::Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers);
    /// `owners` empty: every collider; else only those on the owners or on bodies on them.
    int RaycastAll(core::Vec3 origin, core::Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                   int layerMask, QueryTriggerInteraction triggers, std::span<const GameObject* const> owners = {});

    // ---- diagnostics ----
    /// Steps simulated since the world was made.
    long long stepCount() const;
    /// Wall time spent inside Bullet's own step since the world was made (what the engine's
    /// layer around it costs is the rest of the fixed steps' time).
    double bulletSeconds() const;
    /// Bodies and colliders currently in the simulation.
    int bodyCount() const;
    int colliderCount() const;
    /// Collider pairs touching after the last step.
    int touchingPairCount() const;
    /// Whether a box refresh before a query may keep back the boxes that stay inside their
    /// broadphase leaves, for the next step's own refresh to make moot (the default). Off, each
    /// refresh hands every box to Bullet at once; the steps come out the same either way.
    void SetKeepBoxesForTheStep(bool keep);

    // ---- RuntimeSystem ----
    void OnFixedStep(double dt) override;
    void OnSceneUnloading(Scene& scene) override;
    /// Builds the records, shapes, hulls and Bullet objects of colliders and bodies made since
    /// the last call that are not enabled yet (fragments on an inactive object, say), so that
    /// enabling them in a running round allocates nothing.
    void OnSceneLoaded(Scene& scene) override;
    /// The same for those made during the frame.
    void OnFrameEnd() override;

private:
    friend class BareWorld;  // copies the simulation for measurements
    friend class Collider;
    friend class MeshCollider;
    friend class Rigidbody;
    physics_detail::WorldImpl& impl() { return *impl_; }

    Runtime* runtime_;
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace engine
