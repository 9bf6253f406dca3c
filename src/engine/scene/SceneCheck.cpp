/*
 * Gathers the paths to look at, then parses and checks them in turn and makes printed lines and an
 * exit status from the problems found. Problems of the build list and of the scene files go
 * through one print lambda, so a single flag decides the status. A path with problems does not end
 * the loop; those after it are still checked.
 */
#include "engine/scene/SceneCheck.h"

#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include "core/Clock.h"
#include "engine/Runtime.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"

namespace engine {

int CheckSceneFiles(const std::vector<std::string>& files, const std::filesystem::path& assetsRoot, std::ostream& out) {
    // Objects need a runtime to belong to; none of its frames runs.
    core::ManualClock clock;
    // Declared after the clock it is built on, so it is destroyed first. Stays null when a runtime
    // already exists, which is then used and left alive.
    std::unique_ptr<Runtime> own;
    if (!Runtime::HasCurrent()) own = std::make_unique<Runtime>(clock);
    Runtime& runtime = Runtime::Current();

    std::set<std::string> printed;
    bool clean = true;
    auto print = [&](const std::string& line) {
        // Cleared before the duplicate test: the set only keeps the same line from printing twice.
        clean = false;
        if (printed.insert(line).second) out << line << '\n';
    };

    // Text resources and images are read from the folder being checked, not the game's own.
    struct RootOfResources {
        std::optional<std::filesystem::path> before;
        explicit RootOfResources(const std::filesystem::path& root) {
            try {
                before = Resources::AssetsRoot();
            } catch (const std::exception&) {}
            Resources::SetAssetsRoot(root);
        }
        ~RootOfResources() {
            if (before) Resources::SetAssetsRoot(*before);
        }
    } resources(assetsRoot);

    std::vector<std::filesystem::path> paths;
    if (files.empty()) {
        try {
            for (const std::string& s : BuildList::Load(assetsRoot).scenes) paths.push_back(assetsRoot / s);
            if (paths.empty()) {
                std::error_code ec;
                // Tells a list that names nothing from one that is missing, since both load with
                // no scenes. The error_code overload reports failure without throwing.
                const bool listed = std::filesystem::exists(assetsRoot / BuildList::kFileName, ec);
                print(LoadProblem{BuildList::kFileName, listed ? "/scenes" : "/",
                                  listed ? "the build list names no scene"
                                         : "no build list in the assets folder " + assetsRoot.string()}
                          .ToString());
            }
        } catch (const SceneLoadError& e) {
            for (const LoadProblem& p : e.problems()) print(p.ToString());
        }
    }
    std::error_code ec;
    for (const std::string& f : files) {
        // A path as given (from the working directory), else a name under the assets folder.
        paths.push_back(std::filesystem::exists(f, ec) ? std::filesystem::path(f) : assetsRoot / f);
    }
    for (const std::filesystem::path& path : paths) {
        auto prepared = PreparedScene::Parse(path, assetsRoot);
        // The result can be ignored because problems() holds the findings of the parse as well as
        // the check.
        prepared->Check(runtime, true);
        for (const LoadProblem& p : prepared->problems()) print(p.ToString());
    }
    out.flush();
    return clean ? 0 : 1;
}

}  // namespace engine
