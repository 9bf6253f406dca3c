/*
 * Runs an endless routine that alternates two bursts, with a pause after each. OnEnable starts it,
 * so every enabling begins with the _offset1 burst. Each burst is a new, unrotated instance of the
 * template.
 */
#include "hud/Confettist.h"

#include "engine/GameObject.h"
#include "engine/scene/Instantiate.h"

namespace arena {

void Confettist::OnEnable() { StartRoutine(Bursts()); }

void Confettist::Burst(core::Vec3 offset) {
    // Without a template the routine keeps cycling but spawns nothing.
    if (_ConfettiTemplate == nullptr) return;
    engine::Instantiate(*_ConfettiTemplate, transform().position() + offset, core::Quat::Identity());
}

// Ends only when the object is hidden, which stops its routines.
engine::Routine Confettist::Bursts() {
    while (true) {
        Burst(_offset1);
        // The flag is read before each wait, so a change applies from the next pause.
        if (_UnscaledTime) {
            co_await engine::WaitSecondsRealtime{_delay};
        } else {
            co_await engine::WaitSeconds{_delay};
        }
        Burst(_offset2);
        if (_UnscaledTime) {
            co_await engine::WaitSecondsRealtime{_delay};
        } else {
            co_await engine::WaitSeconds{_delay};
        }
    }
}

void Confettist::Validate(engine::ValidationContext& check) const {
    if (_ConfettiTemplate == nullptr) check.FieldProblem("_ConfettiTemplate", "needs the confetti burst template");
}

}  // namespace arena
