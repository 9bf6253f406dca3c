#pragma once

#include <memory>
#include <vector>

#include "core/Vec3.h"

namespace engine {

class PhysicsWorld;

/// A plain Bullet world set up like PhysicsWorld (same broadphase, solver, collision groups and
/// sleeping) but with none of the component layer: no transforms, no contact diffing, no
/// callbacks. It exists to measure what that layer costs (bench/PhysicsBench.cpp,
/// bench/RoundFrameBench.cpp); the game never uses it.
class BareWorld {
public:
    BareWorld();
    ~BareWorld();
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    /// The inputs of every step a PhysicsWorld takes while the recording is attached (from its
    /// construction to Stop, within one scene): which objects are in its simulation, each with
    /// its shape, collision group and mask, flags, mass, inertia, locks, material and sleeping
    /// thresholds, and its pose, velocities and sleeping state going into Bullet's step. A
    /// scene unload (or the world's end) detaches it.
    class Recording {
    public:
        explicit Recording(PhysicsWorld& world);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;
        void Stop();
        int stepCount() const;
        /// False when nothing was recorded, or when the scene went while recording (its shapes
        /// with it).
        bool replayable() const;

        struct Data;

    private:
        friend class BareWorld;
        PhysicsWorld* world_;
        std::unique_ptr<Data> data_;
    };

    /// A world that replays `recording` step by step: Bullet's own work for those steps, with
    /// none of the layer that produced their inputs. It shares the recorded shapes, so the
    /// recorded world must outlive it with its shapes unchanged (not stepped again), and the
    /// recording must outlive it too; it must be replayable.
    static std::unique_ptr<BareWorld> Replaying(const Recording& recording);
    /// Recorded step `index` (0 to stepCount - 1): objects join and leave as they did then, take
    /// the inputs they had, and the world steps once by `dt`. Returns the touching points, as Step.
    int ReplayStep(int index, float dt);

    void AddStaticBox(core::Vec3 centre, core::Vec3 size, bool trigger);
    /// An upright capsule (y axis, whole height) whose centre starts at `centre`, rotation
    /// locked, with linear drag applied like Rigidbody's; returns its index.
    int AddCharacter(core::Vec3 centre, float radius, float height, float mass, float drag);
    /// Adds a force (newtons) to body `index` for the next step.
    void AddForce(int index, core::Vec3 force);
    core::Vec3 Velocity(int index) const;
    core::Vec3 Position(int index) const;
    /// One step of `dt` seconds, then a pass over the manifolds counting touching points (the
    /// least any contact reporting must do). Returns that count.
    int Step(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
