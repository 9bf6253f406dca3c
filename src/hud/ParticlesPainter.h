#pragma once

#include "core/Rgba.h"
#include "core/Vec3.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace arena {

/// Tinted one-off effects.
class ParticlesPainter {
public:
    /// Copies `effect` under `parent` at world `position`, sets the start colour of every
    /// particle effect in the copy to `color` (both constants; the mode stays) and plays the
    /// copy's root effect with its children. Returns the copy.
    static engine::GameObject& PlayEffectWithColor(const engine::GameObject& effect, engine::Transform* parent,
                                                   core::Vec3 position, core::Rgba color);
};

}  // namespace arena
