#pragma once

#include <filesystem>
#include <optional>

namespace engine {

/// The game's assets folder (build.json, scenes/, templates/, TextFiles/, flags/), looked for
/// in this order: `override` (the --assets option), the ARENA_ASSETS environment variable,
/// "assets" beside the running binary or in its ../share/arena, the data folder of the prefix
/// the build installs to, and last (for a binary of the build tree only) the source tree it
/// was built from. Throws std::runtime_error naming what was tried when none exists;
/// an override or ARENA_ASSETS that is not a folder is an error, not skipped.
std::filesystem::path LocateAssets(const std::optional<std::filesystem::path>& override = std::nullopt);

}  // namespace engine
