#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/EnabledList.h"
#include "engine/RoutineScheduler.h"
#include "engine/Scene.h"

namespace core {
class RealTimeClock;
}

namespace engine {

class RuntimeSystem;

/// The frame loop: one current scene, the clocks, the routines and the subsystems.
///
/// One frame (`RunFrame`), in order:
///   1. systems: OnFrameBegin (input snapshot)
///   2. time: Δ = min(real, 1/3 s) × time scale; game time += Δ
///   3. pending starts
///   4. fixed steps while fixedTime + 0.02 <= game time (+1e-6): starts, FixedUpdate, systems'
///      OnFixedStep (physics and contacts)
///   5. systems: OnBeforeUpdate (UI presses), then Update
///   6. routines due this frame
///   7. systems: OnAnimate(Δ)
///   8. pending starts, then LateUpdate
///   9. deferred destruction, then systems: OnFrameEnd (rendering)
/// A requested scene change is applied at the start of the next frame.
///
/// There is one runtime per process at a time (`Current()`), as the game's static accessors
/// (Time, Instance) expect.
class Runtime {
public:
    explicit Runtime(core::RealTimeClock& clock);
    /// Unloads the scene and clears the current core::Notice, so the next runtime in the
    /// process does not start under this one's failure.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    /// The current scene; throws std::logic_error before the first scene exists.
    Scene& scene();
    bool hasScene() const { return scene_ != nullptr; }
    /// Changes each time a scene is replaced, so caches can tell a stale scene.
    std::uint64_t sceneGeneration() const { return sceneGeneration_; }

    using SceneBuilder = std::function<void(Scene&)>;
    /// Unloads the current scene (disable, then destroy, every object), builds a new one with
    /// `build` inside a build batch (so it is awakened and enabled after it is complete), and
    /// makes it current. Not to be called from inside a frame: use RequestScene there.
    Scene& LoadScene(std::string name, const SceneBuilder& build, int buildIndex = -1);
    /// Loads the scene at the start of the next frame.
    void RequestScene(std::string name, SceneBuilder build, int buildIndex = -1);
    bool sceneRequestPending() const { return static_cast<bool>(pending_.build); }

    void RunFrame();
    /// Fixed steps run by the last frame (for diagnostics and tests).
    int lastFixedSteps() const { return lastFixedSteps_; }
    bool inFrame() const { return inFrame_; }

    void AddSystem(RuntimeSystem& system);
    void RemoveSystem(RuntimeSystem& system);

    RoutineScheduler& routines() { return routines_; }
    /// The enabled animators, particle systems, renderers, cameras and canvases.
    EnabledComponents& enabled() { return enabled_; }
    core::RealTimeClock& clock() const { return *clock_; }

private:
    void AdvanceTime();

    core::RealTimeClock* clock_;
    EnabledComponents enabled_;  // before scene_: the scene's components leave it as they go
    std::unique_ptr<Scene> scene_;
    std::uint64_t sceneGeneration_ = 0;
    RoutineScheduler routines_;
    std::vector<RuntimeSystem*> systems_;
    struct PendingScene {
        std::string name;
        SceneBuilder build;
        int buildIndex = -1;
    } pending_;
    int lastFixedSteps_ = 0;
    bool firstFrame_ = true;
    bool inFrame_ = false;
};

}  // namespace engine
