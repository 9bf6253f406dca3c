/*
 * Installs itself as the log's sink for its lifetime and keeps its own copy of each line, so tests
 * can count messages after the logging call has returned.
 */
#include "support/LogCapture.h"

namespace testing_support {

LogCapture::LogCapture() { core::Log::SetSink(this); }
LogCapture::~LogCapture() { core::Log::SetSink(nullptr); }

void LogCapture::Write(core::LogLevel level, std::string_view line) { lines.push_back({level, std::string(line)}); }

int LogCapture::Count(core::LogLevel level, std::string_view fragment) const {
    int n = 0;
    for (const Line& l : lines) {
        if (l.level == level && l.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

}  // namespace testing_support
