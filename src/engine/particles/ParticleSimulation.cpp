/*
 * Steps a snapshot of the enabled particle systems, each on scaled or unscaled time, then runs
 * stop actions, skipping any system an earlier action has destroyed.
 */
#include "engine/particles/ParticleSimulation.h"

#include "engine/Time.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {

void ParticleSimulation::OnAnimate(float dt) {
    const auto& all = ParticleSystem::all();
    batch_.assign(all.begin(), all.end());
    stopped_.clear();
    for (ParticleSystem* ps : batch_) {
        if (ps->Simulate(ps->useUnscaledTime ? Time::unscaledDeltaTime() : dt)) stopped_.push_back(ps);
    }
    for (ParticleSystem* ps : stopped_) {
        if (!ps->destroyed()) ps->RunStopAction();
    }
}

}  // namespace engine
