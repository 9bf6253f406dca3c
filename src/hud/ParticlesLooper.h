#pragma once

#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
class ParticleSystem;
}

namespace arena {

/// Plays its particle effect again each time the effect reports that it stopped (the effect
/// must report its stop: stop action Callback).
class ParticlesLooper : public engine::Component {
public:
    void Awake();
    void OnParticleSystemStopped();
    void Validate(engine::ValidationContext& check) const;

private:
    engine::ParticleSystem* ps = nullptr;
};

}  // namespace arena
