#pragma once

#include <filesystem>

namespace core {

/// A fresh folder of its own under the system's temporary folder, removed with everything in
/// it when this goes (also when it was made read-only). For runs that must leave
/// nothing behind: the simulator's throw-away store, tests and benchmarks.
class TempFolder {
public:
    /// Throws std::runtime_error when no folder can be made.
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace core
