#pragma once

#include "core/Vec3.h"
#include "engine/Component.h"
#include "engine/Mesh.h"
#include "engine/physics/Collision.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

namespace physics_detail {
struct ColliderRecord;
class WorldImpl;
}  // namespace physics_detail

enum class ColliderKind { Box, Sphere, Capsule, Mesh };

/// The base of every collider: a solid shape or a trigger volume on its object.
///
/// A collider takes part in the physics scene while it is enabled and its object is active in
/// the hierarchy. It belongs to the nearest Rigidbody on its own object or an ancestor (all
/// colliders of one body move as one compound); without one it is static. Its layer is its
/// object's layer. Shape changes (size, radius, mesh, trigger flag, the object's scale) take
/// effect before the next physics step or query.
///
/// Contacts: OnCollisionEnter / OnCollisionStay (solid pairs with at least one dynamic body)
/// and OnTriggerEnter (a trigger and anything with a body) go to the components of the
/// collider's object and of its body's object, disabled components included.
class Collider : public Component {
public:
    ~Collider() override;

    ColliderKind kind() const { return kind_; }

    /// A trigger reports overlaps (OnTriggerEnter) and never pushes.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    /// Coulomb friction, >= 0; a contact uses the average of both sides (default 0.6).
    float friction() const { return friction_; }
    void SetFriction(float friction);
    /// Restitution 0..1; a contact uses the average of both sides (default 0).
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    /// The nearest rigid body on this object or an ancestor, or null.
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the shape as the physics scene has it; empty (min = max =
    /// position) while the collider is not part of the scene.
    Bounds bounds() const;
    /// True while the collider is part of the physics scene with a usable shape.
    bool inPhysicsScene() const;

    // ---- life cycle, called by the runtime ----
    void OnEnable();
    void OnDisable();
    void OnDestroy();

protected:
    explicit Collider(ColliderKind kind);

    /// Call after a shape parameter changed; the shape is rebuilt before the next step or query.
    void MarkShapeChanged();
    /// Logs "<path> (<class>) <what>: <value> is not finite; ignored" and returns false for NaN/inf.
    bool CheckFinite(const char* what, core::Vec3 value) const;
    bool CheckFinite(const char* what, float value) const;

    /// The editor-set fields every collider has, for a subclass's Fields list.
    template <class Self, class V> static void BaseFields(V& v) {
        v("isTrigger", static_cast<bool Self::*>(&Collider::isTrigger_));
        v("friction", static_cast<float Self::*>(&Collider::friction_));
        v("bounciness", static_cast<float Self::*>(&Collider::bounciness_));
    }

private:
    friend class PhysicsWorld;
    friend class physics_detail::WorldImpl;

    static physics_detail::WorldImpl* World();

    const ColliderKind kind_;
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    physics_detail::ColliderRecord* record_ = nullptr;  // owned by the physics world
    // Made at scene load for a collider not enabled yet (its shape and Bullet object built
    // then), and taken up as record_ when it is first enabled.
    physics_detail::ColliderRecord* prepared_ = nullptr;
};

}  // namespace engine
