#include "engine/scene/AssetsFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace engine {

std::filesystem::path LocateAssets(const std::optional<std::filesystem::path>& override) {
    std::error_code ec;
    if (override) {
        if (!std::filesystem::is_directory(*override, ec)) {
            throw std::runtime_error("--assets " + override->string() + ": not a folder");
        }
        return *override;
    }
    if (const char* env = std::getenv("ARENA_ASSETS"); env != nullptr && env[0] != '\0') {
        if (!std::filesystem::is_directory(env, ec)) {
            throw std::runtime_error(std::string("ARENA_ASSETS=") + env + ": not a folder");
        }
        return env;
    }
    std::string tried;
    std::error_code exeError;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", exeError);
    if (!exeError) {
        const std::filesystem::path dir = exe.parent_path();
        for (const std::filesystem::path& candidate : {dir / "assets", dir / ".." / "share" / "arena" / "assets"}) {
            // An installed assets folder always has its build list.
            if (std::filesystem::is_regular_file(candidate / "build.json", ec)) return candidate.lexically_normal();
            tried += candidate.lexically_normal().string() + ", ";
        }
    }
#ifdef ARENA_INSTALL_ASSETS_DIR
    // The data folder of the prefix the build was configured to install to (a binary copied
    // or linked away from its tree still finds its assets there).
    if (std::filesystem::is_regular_file(std::filesystem::path(ARENA_INSTALL_ASSETS_DIR) / "build.json", ec)) {
        return ARENA_INSTALL_ASSETS_DIR;
    }
    tried += std::string(ARENA_INSTALL_ASSETS_DIR) + ", ";
#endif
#ifdef ARENA_SOURCE_ASSETS_DIR
    // Only a binary of the build tree falls back on its sources: an installed game that
    // lost its assets must say so, not quietly play whatever checkout is on the machine.
    const std::filesystem::path buildTree = std::filesystem::path(ARENA_BUILD_TREE_DIR).lexically_normal();
    const std::string exeText = exe.lexically_normal().string();
    if (!exeError && exeText.starts_with(buildTree.string() + "/")) {
        const std::filesystem::path source = ARENA_SOURCE_ASSETS_DIR;
        if (std::filesystem::is_directory(source, ec)) return source;
        tried += source.string() + ", ";
    }
#endif
    throw std::runtime_error("no assets folder found (tried " + tried +
                             "ARENA_ASSETS unset); pass --assets DIR or set ARENA_ASSETS");
}

}  // namespace engine
