#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace platform {

/// An append-only file of JSON lines in the data directory: every analytics and app-event call
/// of the game, for an uploader to send on (the game itself never talks to the network).
///
/// Each line is flushed to the operating system when `Append` returns, so a crash loses none.
/// A file that cannot be opened or written costs one notice; later lines are dropped.
///
/// The file stays whole and bounded: a last line torn by a crash is cut off when the file is
/// opened (so the next line is not glued to it), and once the file would pass kMaxBytes the
/// oldest lines are dropped until the newest half is left (written beside it and renamed
/// over it, so a crash leaves the old file or the new, never a mix).
class AnalyticsOutbox {
public:
    static constexpr const char* kFileName = "analytics-outbox.jsonl";
    static constexpr std::uintmax_t kMaxBytes = 512 * 1024;

    /// Appends to `file` (created with its folder when needed). An empty path drops every line.
    explicit AnalyticsOutbox(std::filesystem::path file);
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    /// Writes one line; `json` is a complete JSON object without the line feed.
    void Append(std::string_view json);
    /// Appends `line` (invalid UTF-8 in a text is replaced, never a failure).
    void Write(const nlohmann::json& line);

    /// The time stamp of a line: UTC with milliseconds, "2026-12-01T10:00:00.123Z".
    static std::string UtcNow();

    bool writable() const { return out_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }

private:
    void Fail(std::string_view what);
    /// Opens the file for appending after cutting a torn last line; false on failure.
    bool Open();
    /// Keeps the newest lines, at most kMaxBytes / 2 of them; false on failure.
    bool Compact();

    std::filesystem::path file_;
    std::FILE* out_ = nullptr;
    std::uintmax_t size_ = 0;  // bytes in the file
};

}  // namespace platform
