#include "core/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace core {
namespace {

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::string> ReadFileText(const std::filesystem::path& path, std::error_code& error) {
    error.clear();
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
        error = std::error_code(errno, std::generic_category());
        return std::nullopt;
    }
    std::string text;
    text.resize(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0);
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t got = ::read(file.fd, text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::error_code(errno, std::generic_category());
            return std::nullopt;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    text.resize(filled);
    // What a file holds past the size it had (it grew since, or its size says nothing, as
    // under /proc) comes too.
    char more[4096];
    while (true) {
        const ssize_t got = ::read(file.fd, more, sizeof more);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::error_code(errno, std::generic_category());
            return std::nullopt;
        }
        if (got == 0) break;
        text.append(more, static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace core
