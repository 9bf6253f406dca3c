#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/scene/FileStamp.h"
#include "engine/scene/LoadProblem.h"

namespace engine {

namespace detail {
class LoadContext;
struct SceneTree;
}  // namespace detail

/// A scene file read and expanded, ready to be built into a scene (see docs/scene-format.md).
///
/// Loading goes in three steps, so that a bad file never replaces a running scene:
///   1. `Parse` reads the file and every template it places. No engine object is touched, so
///      this may run on a worker thread.
///   2. `Check` builds everything into a throw-away scene that never runs, which finds the
///      problems only real objects show: field values, references, assets. Game loop only.
///   3. `Build` makes the objects for real, inside the build batch of Runtime::LoadScene (so
///      Awake and OnEnable run once everything is wired).
/// The prepared scene owns the assets and template objects its scene uses: keep it for as
/// long as that scene lives (SceneManager does).
class PreparedScene : public std::enable_shared_from_this<PreparedScene> {
public:
    /// Step 1 for `file` (a scene file, or a template file, which then makes a scene of one
    /// object). Never throws; problems are listed in `problems()`. Once `cancel` (when given)
    /// is raised, the parse stops at its next file or object with a problem saying so.
    static std::shared_ptr<PreparedScene> Parse(const std::filesystem::path& file,
                                                const std::filesystem::path& assetsRoot,
                                                const std::atomic<bool>* cancel = nullptr);

    ~PreparedScene();
    PreparedScene(const PreparedScene&) = delete;
    PreparedScene& operator=(const PreparedScene&) = delete;

    const std::string& name() const { return name_; }
    /// The file as Parse was given it.
    const std::filesystem::path& path() const { return path_; }
    /// The file as messages name it.
    const std::string& file() const { return display_; }
    bool ok() const;
    const std::vector<LoadProblem>& problems() const;
    /// Throws SceneLoadError with every problem when there is one.
    void ThrowIfFailed() const;
    /// Whether every file the parse and the check read is still as it was then (time and
    /// size), so that parsing and checking again would give the same tree and assets.
    bool FilesUnchanged() const;
    /// Every file the parse (and the check, once it ran) read, each as it was then.
    const std::vector<FileStamp>& filesRead() const;
    /// Whether this load may go without its check: an earlier load of the same file passed
    /// one having read `checked` (its filesRead()), every one of those files is still as it
    /// was, and this parse read nothing else. Its check could find nothing that one did not.
    bool CheckedAs(const std::vector<FileStamp>& checked) const;

    /// Step 2 (also after parse problems, to find the rest); with `validate`, also runs the
    /// components' own layout checks (arena check). Returns ok(). With `previous`, the load of
    /// the scene still playing, every asset that load made from the same value in the same
    /// unchanged files is taken from it instead of being loaded again.
    bool Check(Runtime& runtime, bool validate = false, const PreparedScene* previous = nullptr);
    /// Step 3 into `scene`, which must be in a build batch. A problem found only now (none is
    /// after a passing Check) is logged as an error line and the build goes on without it.
    /// With `previous`, assets are taken from it as Check takes them (for a load built
    /// without a check).
    void Build(Scene& scene, const PreparedScene* previous = nullptr);
    /// Step 3 as a builder for Runtime::LoadScene / RequestScene (keeps this alive).
    Runtime::SceneBuilder Builder();

private:
    PreparedScene();

    std::string name_;
    std::string display_;
    std::filesystem::path path_;
    std::shared_ptr<detail::LoadContext> context_;
    std::unique_ptr<detail::SceneTree> tree_;
};

/// Parses, checks and builds `file` as the runtime's new scene (Runtime::LoadScene, so not
/// inside a frame). Throws SceneLoadError and leaves the current scene as it was when the file
/// has a problem. The returned object must outlive the scene.
std::shared_ptr<PreparedScene> LoadSceneFile(Runtime& runtime, const std::filesystem::path& file,
                                             const std::filesystem::path& assetsRoot, int buildIndex = -1);

}  // namespace engine
