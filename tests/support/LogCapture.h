#pragma once

#include <string>
#include <vector>

#include "core/Log.h"

namespace testing_support {

/// Collects log lines while alive (and restores stderr afterwards).
class LogCapture : public core::LogSink {
public:
    LogCapture();
    ~LogCapture() override;
    void Write(core::LogLevel level, std::string_view line) override;

    struct Line {
        core::LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;
    /// Number of lines of `level` that contain `fragment`.
    int Count(core::LogLevel level, std::string_view fragment = {}) const;
};

}  // namespace testing_support
