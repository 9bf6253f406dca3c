/*
 * Passes log lines to one current sink, which is stderr until SetSink replaces it. Info, Warning
 * and Error go through Write, which drops the line when both the switch and the override are off;
 * WriteUnmuted skips that test.
 */
#include "core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace core::Log {
namespace {

class StderrSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override {
        // A string_view need not end in a zero byte, so the line's length is passed as the
        // precision. LevelName returns literals, which do end in one.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level).data(), static_cast<int>(line.size()), line.data());
    }
};

bool ReadOverrideFromEnvironment() {
    const char* v = std::getenv("ARENA_DEV_LOG");
    return v != nullptr && std::strcmp(v, "") != 0 && std::strcmp(v, "0") != 0;
}

StderrSink gStderr;
// Stays non-null, because SetSink swaps null for gStderr; the write functions rely on that.
LogSink* gSink = &gStderr;
bool gEnabled = true;
bool gOverride = ReadOverrideFromEnvironment();

}  // namespace

void Write(LogLevel level, std::string_view line) {
    if (!WouldShow()) return;
    gSink->Write(level, line);
}

void WriteUnmuted(LogLevel level, std::string_view line) { gSink->Write(level, line); }

void Info(std::string_view line) { Write(LogLevel::Info, line); }
void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Error(std::string_view line) { Write(LogLevel::Error, line); }

void SetEnabled(bool enabled) { gEnabled = enabled; }
bool Enabled() { return gEnabled; }
void SetDeveloperOverride(bool on) { gOverride = on; }
bool DeveloperOverride() { return gOverride; }
bool WouldShow() { return gEnabled || gOverride; }
void SetSink(LogSink* sink) { gSink = sink != nullptr ? sink : &gStderr; }

std::string_view LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace core::Log
