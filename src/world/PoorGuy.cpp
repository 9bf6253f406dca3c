/*
 * Walks an object along a straight line by route fraction, turning round at each end, until it is
 * run over. Prepare must run first: it fills the collider list, sets the two ends and the speed,
 * and starts the walk that Update advances. BreakDown stops the walk and starts two chained
 * routines, first for the colliders, then for the whole object.
 */
#include "world/PoorGuy.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/physics/Collider.h"

namespace arena {

void PoorGuy::Prepare() {
    engine::Transform& t = transform();
    auto setRunOver = [&t](bool on) {
        for (int i = 1; i <= 2 && i < t.childCount(); ++i) t.GetChild(i).gameObject().SetActive(on);
    };
    setRunOver(true);
    _CollidersOnFake.clear();
    gameObject().GetComponentsInChildren<engine::Collider>(_CollidersOnFake);
    setRunOver(false);
    points[0] = _Destination != nullptr ? _Destination->position() : t.position();
    points[1] = t.position();
    // The ends go in swapped because GotoNextPoint swaps them before it walks: the first leg runs
    // from the start to the far end.
    _dispatch = points[0];
    _destination = points[1];
    CalcSpeed();
    GotoNextPoint();
}

// The speed comes to 3.36 / d: a route of 33.6 units gives 0.1 a second, so a leg takes 10 s.
void PoorGuy::CalcSpeed() {
    const float d = core::Vec3::Distance(_dispatch, _destination);
    // A route of zero length would divide by zero: such a pedestrian stands still.
    _speed = d > 0.0f ? 0.3f / (d / 11.2f) : 0.0f;
}

void PoorGuy::GotoNextPoint() {
    _move = _speed > 0.0f;
    std::swap(_dispatch, _destination);
    _progress = 0.0f;
    transform().LookAt(_destination, core::Vec3::Up());
}

void PoorGuy::Update() {
    if (!_move) return;
    _progress += _speed * engine::Time::deltaTime();
    // The clamp keeps a long frame from carrying the figure past the end; GotoNextPoint then drops
    // the excess.
    const float t = std::clamp(_progress, 0.0f, 1.0f);
    transform().SetPosition(_dispatch + (_destination - _dispatch) * t);
    if (_progress >= 1.0f) GotoNextPoint();
}

void PoorGuy::BreakDown() {
    _move = false;
    if (auto* trigger = GetComponent<engine::Collider>()) trigger->SetEnabled(false);
    engine::Transform& t = transform();
    if (t.childCount() > 0) t.GetChild(0).gameObject().SetActive(false);
    for (int i = 1; i <= 2 && i < t.childCount(); ++i) t.GetChild(i).gameObject().SetActive(true);
    StartRoutine(DisableColliderOnParts());
}

engine::Routine PoorGuy::DisableColliderOnParts() {
    co_await engine::WaitSeconds{static_cast<float>(_disableColliderOnPartsDelay)};
    for (engine::Collider* c : _CollidersOnFake) c->SetEnabled(false);
    StartRoutine(DisableAfterDelay());
}

engine::Routine PoorGuy::DisableAfterDelay() {
    co_await engine::WaitSeconds{static_cast<float>(_disableObjectDelay)};
    gameObject().SetActive(false);
}

void PoorGuy::Validate(engine::ValidationContext& check) const {
    const engine::Collider* trigger = GetComponent<engine::Collider>();
    if (trigger == nullptr || !trigger->isTrigger())
        check.Problem("a pedestrian needs a trigger volume as its first collider");
    // Prepare and BreakDown skip children that are not there, so a short layout is reported only
    // here.
    if (gameObject().transform().childCount() < 3) {
        check.Problem("a pedestrian needs its figure as child 0 and its run-over form as children 1 and 2");
    }
    if (_Destination == nullptr) check.FieldProblem("_Destination", "a pedestrian needs the far end of its route");
}

}  // namespace arena
