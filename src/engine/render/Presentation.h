#pragma once

#include "engine/animation/AnimationSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/render/DrawList.h"
#include "engine/ui/UISystem.h"

namespace engine {

class Runtime;
class InputSource;

/// The runtime's presentation systems, owned together and added to a runtime in frame order:
/// input (snapshot at the frame's start), UI (canvas fitting, presses before Update),
/// animation (animators after the routines) and particles (after the animators). It also
/// clears the scene's sky when a scene unloads. A renderer attached later reads the model
/// through `BuildDrawList`; nothing here depends on one.
///
/// Make it after the runtime and let it go before the runtime (it removes its systems).
class Presentation {
public:
    explicit Presentation(Runtime& runtime, InputSource* source = nullptr);
    ~Presentation();
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    /// The input source (not owned): the window's, or a ScriptedInput in tests and the simulator.
    void SetInputSource(InputSource* source) { input_.SetSource(source); }

    InputSystem& input() { return input_; }
    UISystem& ui() { return ui_; }
    AnimationSystem& animation() { return animation_; }
    ParticleSimulation& particles() { return particles_; }

    /// What to draw this frame (call it from the renderer's OnFrameEnd).
    static void BuildDrawList(DrawList& out) { out.Build(); }

private:
    class SceneHooks : public RuntimeSystem {
    public:
        void OnSceneUnloading(Scene& scene) override;
    };

    Runtime& runtime_;
    InputSystem input_;
    UISystem ui_;
    AnimationSystem animation_;
    ParticleSimulation particles_;
    SceneHooks hooks_;
};

}  // namespace engine
