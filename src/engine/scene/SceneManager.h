#pragma once

#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeSystem.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/FileStamp.h"

namespace engine {

class PreparedScene;
class Runtime;
class Scene;

/// A scene load in progress, polled by the code that asked for it (a routine of the round
/// director waits `while (!op->isDone()) co_await WaitFrame{};`).
class AsyncOperation {
public:
    /// True from the first frame of the new scene on. (The routine that polls it belongs to
    /// the old scene, so it is gone by then; the flag is for everyone else.)
    bool isDone() const { return done_; }
    /// 0 to 0.9 while the old scene keeps running, 1 once the new one is loaded.
    float progress() const { return progress_; }
    /// The scene could not be loaded; the old scene stays and `error()` says why.
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    int buildIndex() const { return buildIndex_; }

private:
    friend class SceneManager;
    int buildIndex_ = -1;
    bool done_ = false;
    bool failed_ = false;
    float progress_ = 0.0f;
    std::string error_;
};

struct SceneManagerOptions {
    /// Frames the old scene keeps running after LoadSceneAsync (the frame of the call
    /// included); the new scene starts the frame after. A fixed count, not the time the work
    /// takes, so headless runs are the same every time. At least 1.
    int loadFrames = 3;
    /// Reads and parses the files on a worker thread meanwhile (the objects are always made
    /// on the game loop).
    bool parseOnWorkerThread = true;
    /// An async load of the scene file that is current again (the round restarted, or the
    /// next round plays the same level) builds from what the current scene was built from,
    /// without parsing and checking it again, as long as none of the files it read changed.
    /// A scene file whose check passed before is not checked again while none of the files
    /// that check read changed.
    bool reuseUnchangedScene = true;
};

/// Loads the scenes of the build list (assets/build.json) into the runtime, and keeps what a
/// loaded scene uses (its template objects and assets) for as long as it is current.
///
/// A load reads the file, expands its templates and builds it once into a throw-away scene to
/// find every problem (not again for a file whose check passed, while none of the files that
/// check read changed); only a clean file replaces the current scene (through
/// Runtime::RequestScene or LoadScene: the old scene's components are disabled and destroyed,
/// then the new one is awakened). A bad file leaves the current scene running, and its problems
/// are error lines `file: place: what is wrong`.
///
/// One per runtime; it adds itself to the runtime's systems. Destroy it before the runtime: it
/// then unloads the scene it built (while that scene's templates still exist).
class SceneManager final : public RuntimeSystem {
public:
    /// `assetsRoot` empty: Resources::AssetsRoot(). Throws SceneLoadError for a malformed
    /// build list (a missing one is an empty list).
    explicit SceneManager(Runtime& runtime, std::filesystem::path assetsRoot = {}, SceneManagerOptions options = {});
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    static SceneManager& Current();
    static bool HasCurrent();

    const std::filesystem::path& assetsRoot() const { return assetsRoot_; }
    const BuildList& buildList() const { return buildList_; }
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.scenes.size()); }

    /// Loads the scene at `buildIndex` now; not inside a frame. Throws SceneLoadError (the
    /// current scene stays) for a bad file or index.
    Scene& LoadScene(int buildIndex);
    /// The same for any scene or template file (tests, tools).
    Scene& LoadSceneFile(const std::filesystem::path& file, int buildIndex = -1);
    /// Starts loading the scene at `buildIndex`; the current scene keeps running until the
    /// operation is done. A later request replaces one still pending (which then fails).
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    void OnFrameEnd() override;
    void OnSceneLoaded(Scene& scene) override;

private:
    std::filesystem::path ScenePath(int buildIndex) const;
    static void Fail(AsyncOperation& op, std::string error);
    Scene& Apply(std::shared_ptr<PreparedScene> prepared, int buildIndex);

    Runtime& runtime_;
    std::filesystem::path assetsRoot_;
    SceneManagerOptions options_;
    BuildList buildList_;

    struct Pending {
        /// A parse still running is told to stop (its result is not wanted), then waited for.
        ~Pending();
        std::shared_ptr<AsyncOperation> op;
        std::filesystem::path file;
        int framesLeft = 0;
        std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
        std::shared_ptr<PreparedScene> reused;  // set: no parse, no check
        std::future<std::shared_ptr<PreparedScene>> parsing;
    };
    std::unique_ptr<Pending> pending_;
    std::shared_ptr<PreparedScene> current_;  // what the current scene was built from
    // Each scene file's last passing check: the files it read, as they were.
    std::map<std::filesystem::path, std::vector<FileStamp>> checked_;
    std::shared_ptr<PreparedScene> built_;    // set by our builder while the runtime loads
    std::shared_ptr<AsyncOperation> builtFor_;
};

}  // namespace engine
