/*
 * Stores analytics events in a file, one JSON value per line, and keeps its size bounded by
 * dropping the oldest lines. The constructor prepares the folder and calls Open, which trims an
 * unfinished last line and opens the file for appending; Write serialises an event and passes it
 * to Append, which calls Compact when the line would not fit. The state they share is out_ and
 * size_: a null out_ makes Append drop lines, and size_ tracks the file's length without asking
 * the file system for each line.
 */
#include "platform/AnalyticsOutbox.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "core/Notice.h"
#include "platform/DataDirectory.h"

namespace platform {

AnalyticsOutbox::AnalyticsOutbox(std::filesystem::path file) : file_(std::move(file)) {
    // An empty path leaves the outbox closed without a notice, and Append then does nothing.
    if (file_.empty()) return;
    const std::filesystem::path folder = file_.parent_path();
    if (!folder.empty() && !EnsureDirectory(folder)) {
        Fail("its folder cannot be created");
        return;
    }
    if (!Open()) return;
    if (size_ > kMaxBytes && !Compact()) Fail("it cannot be shortened");
}

bool AnalyticsOutbox::Open() {
    std::error_code ec;
    size_ = std::filesystem::is_regular_file(file_, ec) ? std::filesystem::file_size(file_, ec) : 0;
    if (ec) size_ = 0;
    if (size_ > 0) {
        // A crash in the middle of a line leaves it without its line feed: cut it off.
        std::FILE* in = std::fopen(file_.c_str(), "rb");
        if (in == nullptr) {
            Fail(std::strerror(errno));
            return false;
        }
        // Becomes the length up to and including the last line feed, found by reading chunks
        // backwards from the end. For "a", a line feed and "bc" it drops from 4 to 2; with no line
        // feed at all it reaches 0 and the file is emptied.
        std::uintmax_t keep = size_;
        constexpr long kChunk = 4096;
        char buffer[kChunk];
        bool found = false;
        while (keep > 0 && !found) {
            const long n = static_cast<long>(std::min<std::uintmax_t>(keep, kChunk));
            std::fseek(in, static_cast<long>(keep) - n, SEEK_SET);
            const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(n), in);
            if (got != static_cast<std::size_t>(n)) break;
            for (long i = n - 1; i >= 0; --i) {
                if (buffer[i] == '\n') {
                    found = true;
                    break;
                }
                --keep;
            }
        }
        std::fclose(in);
        if (keep != size_) {
            std::filesystem::resize_file(file_, keep, ec);
            if (ec) {
                Fail("its torn last line cannot be cut off: " + ec.message());
                return false;
            }
            size_ = keep;
        }
    }
    // Append mode creates a missing file and puts each write at the end.
    out_ = std::fopen(file_.c_str(), "a");
    if (out_ == nullptr) {
        Fail(std::strerror(errno));
        return false;
    }
    return true;
}

bool AnalyticsOutbox::Compact() {
    // Closed first, as the old stream would go on writing to the replaced file; Open makes a new
    // one on success, and on failure out_ stays null.
    if (out_ != nullptr) std::fclose(out_);
    out_ = nullptr;
    std::string text;
    {
        std::FILE* in = std::fopen(file_.c_str(), "rb");
        if (in == nullptr) return false;
        char buffer[1 << 14];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
        std::fclose(in);
    }
    // The newest lines that fit in half the limit: cut at the start of a line.
    std::size_t from = text.size() > kMaxBytes / 2 ? text.size() - kMaxBytes / 2 : 0;
    if (from > 0) {
        // Searching from one byte earlier keeps a line that starts exactly at the cut: its
        // preceding line feed is found and from stays the same.
        const std::size_t feed = text.find('\n', from - 1);
        // Without a further line feed there is no whole line to keep, so nothing is copied.
        from = feed == std::string::npos ? text.size() : feed + 1;
    }
    const std::filesystem::path temp = file_.string() + ".tmp";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (out == nullptr) return false;
    const std::size_t n = text.size() - from;
    // The copy is flushed and synced to disk before the rename, so that a crash does not put a
    // half-written file in place of the old one.
    const bool written =
        std::fwrite(text.data() + from, 1, n, out) == n && std::fflush(out) == 0 && ::fsync(fileno(out)) == 0;
    std::fclose(out);
    std::error_code ec;
    // The rename runs only after a complete write, and the comma then tests its error; on failure
    // the temporary file is removed and the old file stays.
    if (!written || (std::filesystem::rename(temp, file_, ec), ec)) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return Open();
}

AnalyticsOutbox::~AnalyticsOutbox() {
    if (out_ != nullptr) std::fclose(out_);
}

void AnalyticsOutbox::Append(std::string_view json) {
    if (out_ == nullptr) return;
    // The extra 1 is the line feed. Compact cuts to at most half the limit, so many appends pass
    // before the next one.
    if (size_ + json.size() + 1 > kMaxBytes && !Compact()) {
        Fail("it cannot be shortened");
        if (out_ != nullptr) std::fclose(out_);
        out_ = nullptr;
        return;
    }
    // Flushing each line hands it to the system, so it outlives a crash of the program.
    const bool ok = std::fwrite(json.data(), 1, json.size(), out_) == json.size() && std::fputc('\n', out_) != EOF &&
                    std::fflush(out_) == 0;
    if (!ok) {
        Fail(std::strerror(errno));
        std::fclose(out_);
        out_ = nullptr;
        return;
    }
    size_ += json.size() + 1;
}

void AnalyticsOutbox::Write(const nlohmann::json& line) {
    // Indent -1 gives a single line, and line feeds inside strings are escaped, so one event stays
    // one line. Invalid UTF-8 is replaced instead of throwing.
    Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string AnalyticsOutbox::UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Just the part below a second: 1500 ms since the epoch gives 500.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[40];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    // Continues at n, where strftime stopped, and pads to three digits, so 7 ms ends in ".007Z".
    std::snprintf(buffer + n, sizeof buffer - n, ".%03dZ", static_cast<int>(ms));
    return buffer;
}

// Only posts the notice; closing the stream is left to the callers.
void AnalyticsOutbox::Fail(std::string_view what) {
    core::Notice::Post("Analytics outbox '" + file_.string() + "' cannot be written (" + std::string(what) +
                       "); analytics events of this run are dropped");
}

}  // namespace platform
