/*
 * Turns file times and sizes into scene reloads. Poll takes a sorted snapshot through Look and
 * compares it with the accepted one and with the change still settling. Once a change has held for
 * two looks in a row, Apply checks the scene file and either loads it or reports the first
 * problem. Both Look and Apply get the file from SceneFile, which maps the running scene's build
 * index to a path.
 */
#include "app/SceneWatcher.h"

#include <algorithm>
#include <exception>
#include <sstream>
#include <system_error>

#include "app/Game.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneCheck.h"
#include "engine/scene/SceneManager.h"

namespace arena {
namespace {

// The folders whose files a scene may use; scenes/ is watched through the one scene file.
constexpr const char* kSharedFolders[] = {"templates", "materials", "meshes", "animations"};

// The first problem of a check's report, and how many more there are.
std::string FirstProblem(const std::string& report) {
    std::istringstream in(report);
    std::string first, line;
    // Starts at -1 so that the first non-blank line brings it to 0 and isn't counted as extra:
    // three problem lines end at 2, giving "(and 2 more)". An empty report gives an empty string.
    int more = -1;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (++more == 0) first = line;
    }
    if (more > 0) first += " (and " + std::to_string(more) + " more)";
    return first;
}

constexpr const char* kKept = "; the old scene keeps running until the file is mended";

}  // namespace

SceneWatcher::SceneWatcher(Game& game, Show show) : game_(game), show_(std::move(show)) {}

// Reads the build list anew on each call, so an edited list takes effect at once. An empty path
// means no scene, an index outside the list or an unreadable list.
std::filesystem::path SceneWatcher::SceneFile() const {
    const int index = game_.runtime().hasScene() ? game_.runtime().scene().buildIndex() : -1;
    if (index < 0) return {};
    try {
        const std::vector<std::string> scenes = engine::BuildList::Load(game_.assets()).scenes;
        if (index < static_cast<int>(scenes.size())) return scenes[static_cast<std::size_t>(index)];
    } catch (const std::exception&) {
        // A broken build list: the scene file is unknown until it is mended.
    }
    return {};
}

std::vector<SceneWatcher::Seen> SceneWatcher::Look() const {
    std::vector<Seen> seen;
    std::error_code ec;
    auto add = [&](const std::filesystem::path& file) {
        Seen s{file, std::filesystem::last_write_time(file, ec), 0};
        // A file that can't be read stays in the snapshot with a default time and size 0, so a
        // deleted scene file still shows up as a change.
        if (ec) s.time = {};
        s.size = std::filesystem::file_size(file, ec);
        if (ec) s.size = 0;
        seen.push_back(s);
    };
    const std::filesystem::path scene = SceneFile();
    if (!scene.empty()) add(game_.assets() / scene);
    for (const char* folder : kSharedFolders) {
        const std::filesystem::path dir = game_.assets() / folder;
        if (!std::filesystem::is_directory(dir, ec)) continue;
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file(ec)) add(it->path());
        }
    }
    // Directory iteration has no fixed order; without the sort, equal folders could compare as
    // different.
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.path < b.path; });
    return seen;
}

void SceneWatcher::Poll() {
    if (calls_++ % kPollFrames != 0) return;
    const int index = game_.runtime().hasScene() ? game_.runtime().scene().buildIndex() : -1;
    std::vector<Seen> now = Look();
    if (index != buildIndex_) {
        // A scene the game loaded itself: watch it as it is now.
        buildIndex_ = index;
        loaded_ = std::move(now);
        waiting_ = false;
        return;
    }
    // Also drops a pending change when the files return to their accepted state.
    if (now == loaded_) {
        waiting_ = false;
        return;
    }
    if (!waiting_ || now != changed_) {
        // Changed since the last look: let it settle for one more.
        changed_ = std::move(now);
        waiting_ = true;
        return;
    }
    waiting_ = false;
    // Accepted before the check, so a refused edit is reported once and not again at every look.
    loaded_ = std::move(now);
    Apply();
}

void SceneWatcher::Apply() {
    const std::filesystem::path scene = SceneFile();
    if (scene.empty()) {
        show_("The build list cannot be read; the scene stays as it was", true);
        return;
    }
    std::ostringstream problems;
    // Starts as a failure, so a check that throws is refused like one that finds problems.
    int status = 1;
    try {
        status = engine::CheckSceneFiles({scene.string()}, game_.assets(), problems);
    } catch (const std::exception& e) {
        problems << scene.string() << ": " << e.what() << '\n';
    }
    if (status != 0) {
        show_(FirstProblem(problems.str()) + kKept, true);
        return;
    }
    try {
        game_.LoadScene(buildIndex_);
    } catch (const std::exception& e) {
        show_(std::string(e.what()) + kKept, true);
        return;
    }
    show_("Reloaded " + scene.string(), false);
}

}  // namespace arena
