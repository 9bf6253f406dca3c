#pragma once

#include <memory>
#include <vector>

#include "core/Vec3.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// A plain Bullet world set up like PhysicsWorld (same broadphase, solver, collision groups and
/// sleeping) but with none of the component layer: no transforms, no contact diffing, no
/// callbacks. It exists to measure what that layer costs (bench/PhysicsBench.cpp); the game
/// never uses it.
class BareWorld {
public:
    BareWorld();
    ~BareWorld();
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    /// A copy of the running simulation of `world`: every object in it with the same shape
    /// (shared, so `world` must outlive the copy), pose, collision group and mask, and each
    /// body with the same mass, inertia, locks, sleeping and velocity. `bodies` gets the body
    /// component behind each copied body, in index order. Drag is not applied to copied bodies
    /// (set their velocities each step instead).
    static std::unique_ptr<BareWorld> CopyOf(PhysicsWorld& world, std::vector<const Rigidbody*>& bodies);
    int bodyCount() const;
    /// Sets body `index`'s linear velocity for the next step and wakes it.
    void SetVelocity(int index, core::Vec3 velocity);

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
