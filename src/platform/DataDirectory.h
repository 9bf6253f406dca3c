#pragma once

#include <filesystem>
#include <optional>

namespace platform {

/// The folder of the player's own data (stored settings, analytics outbox):
/// `explicitDir` when given (the --data-dir option), else $XDG_DATA_HOME/arena when that is an
/// absolute path, else ~/.local/share/arena. Empty when none can be named (no HOME); the
/// services then keep their data in memory.
std::filesystem::path DataDirectory(const std::optional<std::filesystem::path>& explicitDir = std::nullopt);

/// Creates `dir` and its parents; false (with a warning line) when that is not possible.
bool EnsureDirectory(const std::filesystem::path& dir);

}  // namespace platform
