/*
 * Names the folder for the player's data by falling through three sources without touching the
 * disk, and creates a folder as a separate step, reporting failure by a notice and a false result.
 */
#include "platform/DataDirectory.h"

#include <cstdlib>
#include <system_error>

#include "core/Notice.h"

namespace platform {

std::filesystem::path DataDirectory(const std::optional<std::filesystem::path>& explicitDir) {
    if (explicitDir && !explicitDir->empty()) return *explicitDir;
    // The XDG base-directory rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "arena";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "arena";
    }
    return {};
}

// An empty path, which DataDirectory returns when no source fits, is refused without a notice.
bool EnsureDirectory(const std::filesystem::path& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    // The returned bool is ignored because it is also false when the folder already exists; the
    // error code and a second look at the path decide instead.
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        core::Notice::Post("Data directory '" + dir.string() +
                           "' cannot be created: " + (ec ? ec.message() : std::string("not a directory")));
        return false;
    }
    return true;
}

}  // namespace platform
