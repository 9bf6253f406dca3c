#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

/// `arena check [FILE ...]`: builds each scene or template file without running a frame,
/// runs every component's layout check, and writes each problem as one line
/// `FILE: /json/pointer: message` to `out` (each line once). With no file, checks every scene
/// of the build list. A FILE is a path, or a name under the assets folder. Returns the exit
/// status: 0 when everything is clean, 1 when anything is wrong. The component classes must
/// be registered first.
int CheckSceneFiles(const std::vector<std::string>& files, const std::filesystem::path& assetsRoot, std::ostream& out);

}  // namespace engine
