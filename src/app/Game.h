#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "core/Clock.h"
#include "engine/Runtime.h"
#include "engine/RuntimeSystem.h"

namespace engine {
class PhysicsWorld;
class Presentation;
class SceneManager;
class InputSource;
}  // namespace engine

namespace platform {
class PlatformServices;
}

namespace arena {

struct GameOptions {
    /// The assets folder; empty: found as LocateAssets says.
    std::optional<std::filesystem::path> assets;
    /// Where the stored settings and the analytics outbox live; empty keeps them in memory.
    std::filesystem::path dataDir;
    /// Frames a scene load takes (fixed, so headless runs repeat exactly).
    int loadFrames = 3;
    /// Parse scene files on a worker thread while the old scene runs.
    bool parseOnWorkerThread = true;
    /// Build a scene loaded again from its last load's parse when none of its files changed
    /// (SceneManagerOptions::reuseUnchangedScene): the same objects either way.
    bool reuseUnchangedScene = true;
    /// Install the SQLite store and the analytics outbox; off, the services' in-memory and
    /// recording defaults serve (tests).
    bool platformServices = true;

    /// For tests and benchmarks: scenes load on the next frame without a worker thread, and
    /// the services are the in-memory and recording defaults.
    static GameOptions Scripted() {
        GameOptions o;
        o.loadFrames = 1;
        o.parseOnWorkerThread = false;
        o.platformServices = false;
        return o;
    }
};

/// The whole game assembled on one runtime: physics, presentation (input, UI, animation,
/// particles), the scene loader over the build list and the platform services. The window
/// and the simulator drive it frame by frame; tests do too.
class Game {
public:
    Game(core::RealTimeClock& clock, const GameOptions& options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// Loads build index `buildIndex` now (the app starts with 0; the stored scene takes
    /// effect at the director's next load).
    void LoadScene(int buildIndex);
    void Frame() { runtime_.RunFrame(); }

    void SetInputSource(engine::InputSource* source);

    engine::Runtime& runtime() { return runtime_; }
    /// The assets folder the game reads.
    const std::filesystem::path& assets() const { return assets_; }
    engine::SceneManager& scenes() { return *scenes_; }
    engine::Presentation& presentation() { return *presentation_; }
    engine::PhysicsWorld& physics() { return *physics_; }

private:
    /// Reports each scene load to the gameplay events ("sceneLoad"), after the new scene's
    /// objects were created and before its first frame: the same in every run, so a recording
    /// made in the window replays headless.
    class SceneLoadReport final : public engine::RuntimeSystem {
        void OnSceneLoaded(engine::Scene& scene) override;
    };

    SceneLoadReport sceneLoadReport_;  // before the runtime, which holds it to the end
    std::filesystem::path assets_;
    engine::Runtime runtime_;
    std::unique_ptr<engine::PhysicsWorld> physics_;
    std::unique_ptr<engine::Presentation> presentation_;
    std::unique_ptr<platform::PlatformServices> services_;
    std::unique_ptr<engine::SceneManager> scenes_;
};

}  // namespace arena
