#pragma once

#include <cstddef>
#include <span>

#include "core/Vec3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point where two colliders touch, seen from the receiving side.
struct ContactPoint {
    core::Vec3 point;         ///< world position, midway between the two surfaces
    core::Vec3 normal;        ///< unit; points from the other collider toward this one
    float separation = 0.0f;  ///< world units; negative while the surfaces overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// What OnCollisionEnter / OnCollisionStay receive: the other side of the contact.
///
/// `gameObject` is the other rigid body's object when the other collider belongs to a body,
/// else the other collider's own object (a character's collider sits on child 0, its body
/// on the root: the root is reported). The contact list is ordered deepest first and lives
/// only for the duration of the callback; copy what must outlive it.
struct Collision {
    Collider* collider = nullptr;    ///< the other collider (never null)
    Rigidbody* rigidbody = nullptr;  ///< the rigid body the other collider belongs to, or null
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;  ///< `gameObject`'s transform
    /// The other body's velocity minus this side's, both as they were before the step (world
    /// units per second; a static side counts as still).
    core::Vec3 relativeVelocity;
    std::span<const ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    /// Precondition: 0 <= index < contactCount().
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
};

}  // namespace engine
