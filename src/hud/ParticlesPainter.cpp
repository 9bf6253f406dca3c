/*
 * Spawns a copy of an effect, tints the particle systems in it and starts it, leaving the source
 * object untouched.
 */
#include "hud/ParticlesPainter.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Instantiate.h"

namespace arena {

engine::GameObject& ParticlesPainter::PlayEffectWithColor(const engine::GameObject& effect, engine::Transform* parent,
                                                          core::Vec3 position, core::Rgba color) {
    engine::GameObject& copy = engine::Instantiate(effect, parent);
    copy.transform().SetPosition(position);
    std::vector<engine::ParticleSystem*> systems;
    copy.GetComponentsInChildren(systems, true);
    for (engine::ParticleSystem* ps : systems) {
        // Both ends get the same colour, so a pick between them gives that colour too; it is set
        // before Play so the first particles have it.
        ps->startColorMin = color;
        ps->startColorMax = color;
    }
    if (auto* root = copy.GetComponent<engine::ParticleSystem>()) root->Play(true);
    return copy;
}

}  // namespace arena
