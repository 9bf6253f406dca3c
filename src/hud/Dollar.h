#pragma once

#include "core/Vec3.h"
#include "engine/Component.h"

namespace arena {

class MoneyFxCanvas;

/// One flying dollar icon of the reward effect: moves to its target at 3000 pixels per second
/// and, on arrival, tells the effect and hides.
class Dollar : public engine::Component {
public:
    void MoveToTarget(core::Vec3 target, MoneyFxCanvas* money);
    void Update();
    bool moving() const { return _move; }

private:
    bool _move = false;
    core::Vec3 _target{};
    float _speed = 3000.0f;
    MoneyFxCanvas* _money = nullptr;
};

}  // namespace arena
