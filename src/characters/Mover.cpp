#include "characters/Mover.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Angles.h"
#include "engine/Time.h"
#include "engine/render/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace arena {

void Mover::Awake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    _ownCollider = GetComponentInChildren<engine::Collider>(true);
    if (transform().childCount() > 1) _model = &transform().GetChild(1).gameObject();
}

engine::Rigidbody* Mover::Body() {
    // The breakdown destroys the body (Destructor::BreakDown); a time-out or a win may still
    // stop the character afterwards. The object is asked again each time (a short scan of its
    // components): the body it still holds, or none once the removal took effect.
    if (_rigidbody != nullptr) _rigidbody = GetComponent<engine::Rigidbody>();
    return _rigidbody;
}

void Mover::FixedUpdate() {
    if (!_move) return;
    engine::Rigidbody* body = Body();
    if (body == nullptr) return;
    const core::Vec3 target = _direction * _magnitude * _speed;
    ApplyForceToReachVelocity(*body, target, 100.0f, engine::ForceMode::Force);
    const core::Vec3 v = body->velocity();
    const float speed = v.Length();
    if (speed > _speed) body->SetVelocity(v / (speed / _speed));
}

void Mover::ApplyForceToReachVelocity(engine::Rigidbody& body, core::Vec3 velocity, float force,
                                      engine::ForceMode mode) {
    if (force == 0.0f || velocity.SqrLength() == 0.0f) return;
    velocity = velocity + velocity.Normalized() * 0.2f * body.drag();
    const float limit = body.mass() / engine::Time::fixedDeltaTime();
    force = std::clamp(force, -limit, limit);
    const core::Vec3 current = body.velocity();
    if (current.SqrLength() == 0.0f) {
        body.AddForce(velocity * force, mode);
        return;
    }
    const core::Vec3 along = velocity.Normalized() * (core::Vec3::Dot(velocity, current) / velocity.Length());
    body.AddForce((velocity - along) * force, mode);
}

void Mover::OnMoveStarted() { _move = true; }

void Mover::LeanFor(float a, float o, float& p, float& r) {
    if (a >= -45.0f && a <= 45.0f) {
        p = o * a / 45.0f;
        r = -o;
    } else if (a > 45.0f && a < 135.0f) {
        p = o;
        r = o * (a - 90.0f) / 45.0f;
    } else if (a >= 135.0f && a <= 180.0f) {
        p = o * (180.0f - a) / 45.0f;
        r = o;
    } else if (a > -135.0f && a < -45.0f) {
        p = -o;
        r = -o * (a + 90.0f) / 45.0f;
    } else if (a >= -180.0f && a <= -135.0f) {
        p = -o * (180.0f + a) / 45.0f;
        r = o;
    } else {
        p = r = 0.0f;  // headings outside -180..180 do not lean
    }
}

void Mover::OnMoveContinues(float angle, float magnitude) {
    _anlge = angle;
    _magnitude = magnitude;
    // A bot keeps its heading for seconds at a time: the turn is made again only when it changes.
    if (!_directionKnown || angle != _directionAngle) {
        _direction = core::Quat::AngleAxis((180.0f - angle) - 180.0f, core::Vec3::Up()) * core::Vec3::Right();
        _directionAngle = angle;
        _directionKnown = true;
    }
    // The lean only tilts the picture (nothing of the game reads the model's turn): none while
    // nothing draws the screen, and single precision when something does.
    if (_model == nullptr || !engine::Screen::drawn()) return;
    const float s = _model->transform().localScale().x;
    float o;
    if (s <= 5.0f) {
        o = _rotationLimit;
    } else if (s <= 15.0f) {
        o = Remap(s, 5.0f, 15.0f, _rotationLimit, 0.0f);
    } else {
        o = 0.0f;
    }
    float p = 0.0f, r = 0.0f;
    LeanFor(_anlge, o, p, r);
    // The angle is a world heading, so the lean is a world tilt: applied on top of the
    // character's own rotation, it tips the model toward its travel even when the character
    // sits inside the turned map (bots), and keeps the model's heading. For an unturned
    // character this is the plain local lean.
    engine::Transform& model = _model->transform();
    // Euler (p, 0, r): about z, then about x.
    const float hx = 0.5f * p * _magnitude * core::kDegToRad, hz = 0.5f * r * _magnitude * core::kDegToRad;
    // The character's turn: the turn above it (its group's, which stays put) is read again only
    // when that changed, then the character's own turn on top, as rotation() does.
    const engine::Transform* parent = model.parent();
    const engine::Transform* above = parent != nullptr ? parent->parent() : nullptr;
    if (above != _aboveRead || (above != nullptr && above->ChangedSince(_aboveReadAt))) {
        _aboveRead = above;
        _aboveReadAt = engine::Transform::Now();
        _aboveRotation = above != nullptr ? above->rotation() : core::Quat::Identity();
    }
    const core::Quat character = parent == nullptr  ? core::Quat::Identity()
                                 : above == nullptr ? parent->localRotation()
                                                    : _aboveRotation * parent->localRotation();
    // The same tilt of the same turn, with nobody having set the model since: it stands as it is.
    const LeanInputs inputs{hx, hz, character};
    if (_leanStamp != 0 && model.OwnChangeStamp() == _leanStamp && SameBits(inputs, _leanInputs)) return;
    const float sx = std::sin(hx), cx = std::cos(hx), sz = std::sin(hz), cz = std::cos(hz);
    const core::Quat tilt{sx * cz, -sx * sz, cx * sz, cx * cz};
    // In the parent's frame straight away (the parent's turn is at hand).
    model.SetLocalRotation(character.Inverse() * (tilt * character * initRotation));
    _leanInputs = inputs;
    _leanStamp = model.OwnChangeStamp();
}

void Mover::OnMoveCompleted() {
    _magnitude = 0.0f;
    _move = false;
    // Upright again in the character's own frame, so a bot in the turned map keeps its heading.
    if (_model != nullptr) _model->transform().SetLocalRotation(initRotation);
}

void Mover::ExtraStop() {
    OnMoveCompleted();
    _move = false;
    if (engine::Rigidbody* body = Body()) body->SetKinematic(true);
}

void Mover::Continue() {
    if (engine::Rigidbody* body = Body()) body->SetKinematic(false);
    _move = true;
}

void Mover::Die() {
    if (_ownCollider != nullptr) _ownCollider->SetEnabled(false);
}

}  // namespace arena
