#include "engine/scene/FileStamp.h"

#include <system_error>

namespace engine {

FileStamp FileStamp::Of(const std::filesystem::path& path) {
    FileStamp stamp;
    stamp.path = path;
    std::error_code ec;
    stamp.time = std::filesystem::last_write_time(path, ec);
    if (ec) return stamp;
    stamp.size = std::filesystem::file_size(path, ec);
    stamp.exists = !ec;
    return stamp;
}

bool StillAsStamped(const std::vector<FileStamp>& stamps) {
    for (const FileStamp& s : stamps) {
        if (!(FileStamp::Of(s.path) == s)) return false;
    }
    return true;
}

}  // namespace engine
