#include "platform/AnalyticsOutbox.h"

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
    if (file_.empty()) return;
    const std::filesystem::path folder = file_.parent_path();
    if (!folder.empty() && !EnsureDirectory(folder)) {
        Fail("its folder cannot be created");
        return;
    }
    out_ = std::fopen(file_.c_str(), "a");
    if (out_ == nullptr) Fail(std::strerror(errno));
}

AnalyticsOutbox::~AnalyticsOutbox() {
    if (out_ != nullptr) std::fclose(out_);
}

void AnalyticsOutbox::Append(std::string_view json) {
    if (out_ == nullptr) return;
    const bool ok = std::fwrite(json.data(), 1, json.size(), out_) == json.size() && std::fputc('\n', out_) != EOF &&
                    std::fflush(out_) == 0;
    if (!ok) {
        Fail(std::strerror(errno));
        std::fclose(out_);
        out_ = nullptr;
    }
}

void AnalyticsOutbox::Write(const nlohmann::json& line) {
    Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string AnalyticsOutbox::UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[40];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(buffer + n, sizeof buffer - n, ".%03dZ", static_cast<int>(ms));
    return buffer;
}

void AnalyticsOutbox::Fail(std::string_view what) {
    core::Notice::Post("Analytics outbox '" + file_.string() + "' cannot be written (" + std::string(what) +
                       "); analytics events of this run are dropped");
}

}  // namespace platform
