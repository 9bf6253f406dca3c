#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

/// A file's time and size as a load found them (or that it was missing), to tell later whether
/// reading it again could give anything else.
struct FileStamp {
    std::filesystem::path path;
    bool exists = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const FileStamp&) const = default;

    /// `path` as it is now.
    static FileStamp Of(const std::filesystem::path& path);
};

/// Whether every file of `stamps` is still as stamped.
bool StillAsStamped(const std::vector<FileStamp>& stamps);

}  // namespace engine
