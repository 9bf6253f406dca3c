#pragma once

#include <memory>

#include "engine/Material.h"

namespace engine {

/// Scene-wide drawing settings. The sky material is drawn behind cameras that clear to the
/// sky; it is the scene's (set by the scene loader, cleared when the scene unloads), and game
/// code changes it in place (its float "_Rotation", degrees about the vertical) or swaps it.
class RenderSettings {
public:
    static const std::shared_ptr<Material>& skybox() { return skybox_; }
    static void SetSkybox(std::shared_ptr<Material> sky) { skybox_ = std::move(sky); }

private:
    static inline std::shared_ptr<Material> skybox_;
};

}  // namespace engine
