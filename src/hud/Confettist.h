#pragma once

#include "core/Vec3.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace arena {

/// While enabled, sets off a confetti burst every half second, alternately up and to the
/// right and up and to the left of its position. With `_UnscaledTime` the half seconds are
/// real ones, for a celebration on a frozen screen.
class Confettist : public engine::Component {
public:
    engine::GameObject* _ConfettiTemplate = nullptr;
    bool _UnscaledTime = false;

    void OnEnable();
    engine::Routine Bursts();

    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) {
        v("_ConfettiTemplate", &Confettist::_ConfettiTemplate);
        v("_UnscaledTime", &Confettist::_UnscaledTime);
    }

private:
    void Burst(core::Vec3 offset);

    core::Vec3 _offset1 = (core::Vec3::Right() + core::Vec3::Up()) * 2.0f;
    core::Vec3 _offset2 = (core::Vec3::Up() - core::Vec3::Right()) * 2.0f;
    float _delay = 0.5f;
};

}  // namespace arena
