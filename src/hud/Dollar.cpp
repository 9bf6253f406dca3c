/*
 * Flies an icon in a straight line at constant speed. MoveToTarget only records the target and
 * sets _move; Update does the moving until arrival.
 */
#include "hud/Dollar.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "hud/MoneyFxCanvas.h"

namespace arena {

void Dollar::MoveToTarget(core::Vec3 target, MoneyFxCanvas* money) {
    _target = target;
    _money = money;
    _move = true;
}

void Dollar::Update() {
    if (!_move) return;
    const bool realTime = _money != nullptr && _money->_UnscaledTime;
    const float dt = realTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    engine::Transform& t = transform();
    const core::Vec3 from = t.position();
    // Toward the target by at most speed x dt, never past it.
    const core::Vec3 gap = _target - from;
    const float distance = gap.Length();
    const float step = _speed * dt;
    // At speed 3000 a 0.02 s frame steps 60, so a gap of 150 takes three frames. A zero distance
    // picks the target and never divides.
    const core::Vec3 to = step >= distance ? _target : from + gap * (step / distance);
    t.SetPosition(to);
    if (core::Vec3::Distance(to, _target) < 0.001f) {
        // Cleared first, so moving() is already false inside OnMoveComplete.
        _move = false;
        if (_money != nullptr) _money->OnMoveComplete();
        gameObject().SetActive(false);
    }
}

}  // namespace arena
