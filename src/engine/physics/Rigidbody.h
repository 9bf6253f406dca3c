#pragma once

#include "core/Quat.h"
#include "core/Vec3.h"
#include "engine/Component.h"

namespace engine {

namespace physics_detail {
struct BodyRecord;
class WorldImpl;
}  // namespace physics_detail

/// How AddForce and friends turn their argument into a velocity change in the next step of
/// length dt, for a body of mass m.
enum class ForceMode {
    Force,           ///< newtons: Δv = F·dt/m
    Acceleration,    ///< m/s²: Δv = F·dt
    Impulse,         ///< N·s: Δv = F/m
    VelocityChange,  ///< m/s: Δv = F
};

/// Per-axis locks in world axes; the values combine as bit flags.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

/// A body the physics step moves: the object's world pose follows it after every step.
///
/// The colliders on its object and on descendants without a body of their own form its shape;
/// with none enabled it still falls under gravity and touches nothing. Per step, in order:
/// accumulated forces, gravity, drag v ← v·max(0, 1 − drag·dt) (angular likewise), the
/// angular speed cap, contacts, axis locks, integration. Forces added at any time act in the
/// next step; velocity writes act at once. A kinematic body is moved only by its transform
/// and pushes dynamic bodies as if of infinite mass. The centre of mass is the centre of the
/// body's collider when it has exactly one, else the object's origin. Destroying the component
/// (Scene::Destroy) leaves the object where it is and makes its colliders static.
///
/// Non-finite arguments (NaN, inf) are rejected with an error line naming the object.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    /// Kilograms, > 0.
    float mass() const { return mass_; }
    void SetMass(float mass);
    /// Linear drag per second, >= 0.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity) { useGravity_ = useGravity; }
    bool isKinematic() const { return isKinematic_; }
    /// Either way the body comes to rest: zero linear and angular velocity.
    void SetKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    /// Radians per second; the angular speed is clamped to it every step (default 7).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float limit);

    /// World units per second: the last step's result plus direct writes since.
    core::Vec3 velocity() const;
    void SetVelocity(core::Vec3 velocity);
    /// Radians per second about world axes.
    core::Vec3 angularVelocity() const;
    void SetAngularVelocity(core::Vec3 angularVelocity);
    /// The body's world pose as of the last step (the object's pose when not simulated).
    core::Vec3 position() const;
    core::Quat rotation() const;

    void AddForce(core::Vec3 force, ForceMode mode = ForceMode::Force);
    /// `torque` about world axes through the centre of mass; Force / Impulse modes divide by
    /// the inertia tensor, Acceleration / VelocityChange do not.
    void AddTorque(core::Vec3 torque, ForceMode mode = ForceMode::Force);
    /// A force at a world point: the force plus the torque it makes about the centre of mass.
    void AddForceAtPosition(core::Vec3 force, core::Vec3 position, ForceMode mode = ForceMode::Force);
    /// A push away from `explosionPosition`, at the point of the body's collider bounds nearest
    /// it (the centre of mass when the centre lies inside): strength × (1 − d/radius), zero
    /// beyond `radius` (radius 0: full strength everywhere), directed from a point
    /// `upwardsModifier` units below the centre. Kinematic or inactive bodies are untouched.
    void AddExplosionForce(float explosionForce, core::Vec3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    /// A body that stayed nearly still for 0.4 s sleeps: it is not moved and gets no
    /// OnCollisionStay until a force, a velocity write or a contact wakes it.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // ---- life cycle, called by the runtime ----
    void OnEnable();
    void OnDisable();
    void OnDestroy();

    template <class V> static void Fields(V& v) {
        v("mass", &Rigidbody::mass_);
        v("drag", &Rigidbody::drag_);
        v("angularDrag", &Rigidbody::angularDrag_);
        v("useGravity", &Rigidbody::useGravity_);
        v("isKinematic", &Rigidbody::isKinematic_);
        v("constraints", &Rigidbody::constraints_);
    }

private:
    friend class physics_detail::WorldImpl;

    static physics_detail::WorldImpl* World();
    bool CheckFinite(const char* what, core::Vec3 value) const;
    bool CheckFinite(const char* what, float value) const;
    void Accumulate(core::Vec3 force, core::Vec3 torque, ForceMode mode);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool hasPending_ = false;  // read with the flags above by every step
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;

    // Forces and torques added since the last step, by mode (index = ForceMode).
    core::Vec3 pendingForce_[4]{};
    core::Vec3 pendingTorque_[4]{};
    // Velocity set before the body first joined a physics scene (then the Bullet body keeps it).
    core::Vec3 restVelocity_{};
    core::Vec3 restAngularVelocity_{};

    physics_detail::BodyRecord* record_ = nullptr;  // owned by the physics world
    // Made at scene load for a body not enabled yet (its Bullet body built then), and taken up
    // as record_ when it is first enabled.
    physics_detail::BodyRecord* prepared_ = nullptr;
};

}  // namespace engine
