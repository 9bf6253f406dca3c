/*
 * Restarts a particle effect from its own stop report, which gives an endless loop without
 * polling.
 */
#include "hud/ParticlesLooper.h"

#include "engine/GameObject.h"
#include "engine/particles/ParticleSystem.h"

namespace arena {

void ParticlesLooper::Awake() { ps = GetComponent<engine::ParticleSystem>(); }

void ParticlesLooper::OnParticleSystemStopped() {
    if (ps != nullptr) ps->Play();
}

void ParticlesLooper::Validate(engine::ValidationContext& check) const {
    // Looked up afresh instead of using ps, which is set in Awake and may still be null when the
    // scene is checked.
    const auto* effect = GetComponent<engine::ParticleSystem>();
    if (effect == nullptr) {
        check.Problem("needs a ParticleSystem on its object");
    } else if (effect->stopAction != engine::ParticleStopAction::Callback) {
        check.Problem("its ParticleSystem must report its stop (stopAction Callback)");
    }
}

}  // namespace arena
