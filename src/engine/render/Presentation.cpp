/*
 * Registers the presentation systems with the runtime for exactly this object's lifetime.
 */
#include "engine/render/Presentation.h"

#include "engine/Runtime.h"
#include "engine/render/RenderSettings.h"

namespace engine {

Presentation::Presentation(Runtime& runtime, InputSource* source) : runtime_(runtime) {
    input_.SetSource(source);
    runtime_.AddSystem(input_);
    runtime_.AddSystem(ui_);
    runtime_.AddSystem(animation_);
    runtime_.AddSystem(particles_);
    runtime_.AddSystem(hooks_);
}

// Removal mirrors the order of adding, and runs before the members themselves are destroyed.
Presentation::~Presentation() {
    runtime_.RemoveSystem(hooks_);
    runtime_.RemoveSystem(particles_);
    runtime_.RemoveSystem(animation_);
    runtime_.RemoveSystem(ui_);
    runtime_.RemoveSystem(input_);
}

// The sky is static, so without this it would outlast its scene.
void Presentation::SceneHooks::OnSceneUnloading(Scene&) { RenderSettings::SetSkybox(nullptr); }

}  // namespace engine
