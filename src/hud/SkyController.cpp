/*
 * Rotates the current sky material every frame and steps through a list of skies on request,
 * working on the global render settings.
 */
#include "hud/SkyController.h"

#include "engine/Time.h"
#include "engine/render/RenderSettings.h"

namespace arena {

void SkyController::Awake() {
    if (engine::RenderSettings::skybox() == nullptr && !_skyboxes.empty()) {
        engine::RenderSettings::SetSkybox(_skyboxes[0]);
    }
}

void SkyController::Update() {
    if (!_rotateSky) return;
    // Computed from the total time, not added up frame by frame, so the frame rate has no effect:
    // 100 s at 0.4 gives 40.
    if (const auto& sky = engine::RenderSettings::skybox())
        sky->SetFloat("_Rotation", engine::Time::time() * _rotateSpeed);
}

void SkyController::NextSkybox() {
    if (_skyboxes.empty()) return;  // nothing to switch to
    // Wraps at the end: three skies give 0, 1, 2, 0.
    _currSkyboxIdx = _currSkyboxIdx + 1 >= static_cast<int>(_skyboxes.size()) ? 0 : _currSkyboxIdx + 1;
    engine::RenderSettings::SetSkybox(_skyboxes[static_cast<std::size_t>(_currSkyboxIdx)]);
}

void SkyController::Validate(engine::ValidationContext& check) const {
    if (_skyboxes.empty()) check.FieldProblem("_skyboxes", "needs at least one sky material");
}

}  // namespace arena
