#pragma once

#include <cstdint>
#include <cstring>

#include "core/Quat.h"
#include "core/Vec3.h"
#include "engine/Component.h"

namespace engine {
class Transform;
class Rigidbody;
class Collider;
enum class ForceMode;
}  // namespace engine

namespace arena {

/// Turns steering commands (angle in degrees, 0 = +x, 90 = +z; magnitude 0..1) into pushes of
/// the character's rigid body, and leans the model (child 1) into the direction of travel
/// (a tilt in the world, so it reads the same under every heading of the map).
class Mover : public engine::Component {
public:
    float _speed = 10.0f;  ///< world units per second at full magnitude, and the body's speed cap

    void Awake();
    void FixedUpdate();

    void OnMoveStarted();
    void OnMoveContinues(float angle, float magnitude);
    void OnMoveCompleted();
    /// Steering off, model upright, body kinematic (it keeps still even when hit).
    void ExtraStop();
    /// Undoes ExtraStop: dynamic again, steering on.
    void Continue();
    void Die();

    core::Vec3 direction() const { return _direction; }
    bool moving() const { return _move; }
    /// The last steering command's angle (degrees) and magnitude (0..1).
    float angle() const { return _anlge; }
    float magnitude() const { return _magnitude; }

    /// Pitch and roll in degrees (before the magnitude) for a heading, given the lean limit.
    static void LeanFor(float angle, float limit, float& pitch, float& roll);

    template <class V> static void Fields(V& v) { v("_speed", &Mover::_speed); }

private:
    /// The character's rigid body, or null once it was destroyed (or never was).
    engine::Rigidbody* Body();
    void ApplyForceToReachVelocity(engine::Rigidbody& body, core::Vec3 velocity, float force, engine::ForceMode mode);
    static float Remap(float value, float s0, float s1, float t0, float t1) {
        return t0 + (value - s0) / (s1 - s0) * (t1 - t0);
    }

    /// What the model's lean was last made from (bit for bit).
    struct LeanInputs {
        float hx = 0.0f, hz = 0.0f;
        core::Quat character;
    };
    static bool SameBits(const LeanInputs& a, const LeanInputs& b) {
        return std::memcmp(&a, &b, sizeof(LeanInputs)) == 0;
    }

    core::Vec3 _direction{};
    float _directionAngle = 0.0f;  // the heading _direction was made for
    bool _directionKnown = false;
    LeanInputs _leanInputs;
    std::uint64_t _leanStamp = 0;  // the model's own stamp when the lean was set, 0 for none
    const engine::Transform* _aboveRead = nullptr;  // the character's parent, turned by _aboveRotation
    std::uint64_t _aboveReadAt = 0;                 // as of this stamp
    core::Quat _aboveRotation;
    engine::Rigidbody* _rigidbody = nullptr;
    engine::Collider* _ownCollider = nullptr;
    engine::GameObject* _model = nullptr;
    bool _move = false;
    float _anlge = 0.0f;
    float _magnitude = 0.0f;
    core::Quat initRotation = core::Quat::Identity();
    const float _rotationLimit = 15.0f;
};

}  // namespace arena
