/*
 * Assembles the game on one runtime and takes it apart in reverse. The constructor registers the
 * component classes and sets the assets root before it creates the scene manager, whose scenes
 * rely on both. Physics, presentation and the optional services come up before the scenes too, and
 * go down after them. Loading a scene and setting the input source are passed on to the parts that
 * own them.
 */
#include "app/Game.h"

#include "app/GameComponents.h"
#include "engine/GameplayEvents.h"
#include "engine/Scene.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Presentation.h"
#include "engine/scene/AssetsFolder.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "platform/PlatformServices.h"

namespace arena {
namespace {

// A mesh collider added at run time (fragments) takes the mesh its object draws.
std::shared_ptr<engine::Mesh> DrawnMesh(const engine::GameObject& object) {
    const auto* filter = object.GetComponent<engine::MeshFilter>();
    // An object without a MeshFilter yields null, as does a filter with no mesh set.
    return filter != nullptr ? filter->mesh : nullptr;
}

}  // namespace

void Game::SceneLoadReport::OnSceneLoaded(engine::Scene& scene) {
    engine::GameplayEvents::Report("sceneLoad", {{"buildIndex", scene.buildIndex()}});
}

Game::Game(core::RealTimeClock& clock, const GameOptions& options) : runtime_(clock) {
    runtime_.AddSystem(sceneLoadReport_);
    RegisterGameComponents();
    engine::MeshCollider::SetObjectMeshSource(&DrawnMesh);
    // Resolved once, so that Resources, the scene manager and assets() all use the same folder.
    const std::filesystem::path assets = engine::LocateAssets(options.assets);
    assets_ = assets;
    engine::Resources::SetAssetsRoot(assets);
    physics_ = std::make_unique<engine::PhysicsWorld>(runtime_);
    presentation_ = std::make_unique<engine::Presentation>(runtime_);
    // When this is off, services_ stays null; the reset in the destructor then does nothing.
    if (options.platformServices) {
        services_ = std::make_unique<platform::PlatformServices>(options.dataDir);
        services_->Install(runtime_);
    }
    engine::SceneManagerOptions sceneOptions;
    sceneOptions.loadFrames = options.loadFrames;
    sceneOptions.parseOnWorkerThread = options.parseOnWorkerThread;
    sceneOptions.reuseUnchangedScene = options.reuseUnchangedScene;
    scenes_ = std::make_unique<engine::SceneManager>(runtime_, assets, sceneOptions);
}

// The resets undo the constructor's order explicitly. The runtime goes after them as a member, and
// sceneLoadReport_, declared before it, goes last.
Game::~Game() {
    runtime_.RemoveSystem(sceneLoadReport_);  // the teardown's empty scene is no load of the game's
    scenes_.reset();                          // unloads the scene while its templates and services still exist
    services_.reset();
    presentation_.reset();
    physics_.reset();
}

void Game::LoadScene(int buildIndex) { scenes_->LoadScene(buildIndex); }

void Game::SetInputSource(engine::InputSource* source) { presentation_->SetInputSource(source); }

}  // namespace arena
