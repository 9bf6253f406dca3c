#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// The playable scenes in build-index order, from assets/build.json:
///
///     {"scenes": ["scenes/Level0.json", "scenes/Level1.json"]}
///
/// Paths are relative to the assets folder.
struct BuildList {
    static constexpr const char* kFileName = "build.json";

    std::vector<std::string> scenes;

    /// Reads `assetsRoot`/build.json. A missing file gives an empty list; a malformed one
    /// throws SceneLoadError naming the place.
    static BuildList Load(const std::filesystem::path& assetsRoot);
};

}  // namespace engine
