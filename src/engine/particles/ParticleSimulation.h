#pragma once

#include <vector>

#include "engine/RuntimeSystem.h"

namespace engine {

class ParticleSystem;

/// Steps every enabled particle system by the frame's scaled delta in the animation step,
/// then runs the stop actions of those that stopped (after all have stepped, so a handler that
/// plays an effect again or deactivates objects does not disturb the pass).
class ParticleSimulation : public RuntimeSystem {
public:
    ParticleSimulation() {
        batch_.reserve(64);
        stopped_.reserve(16);
    }
    void OnAnimate(float dt) override;

private:
    std::vector<ParticleSystem*> batch_;
    std::vector<ParticleSystem*> stopped_;
};

}  // namespace engine
