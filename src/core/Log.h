#pragma once

#include <string>
#include <string_view>

namespace core {

enum class LogLevel { Info, Warning, Error };

/// Where log lines go; the default writes to stderr.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

/// The game's log: info, warning and error lines, one global switch that silences all of
/// them, and a developer override (environment variable ARENA_DEV_LOG=1) that keeps them on.
namespace Log {

void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);
void Write(LogLevel level, std::string_view line);
/// Writes whatever the switch says: only for failures the player must hear of (core::Notice).
void WriteUnmuted(LogLevel level, std::string_view line);

/// The global switch: false silences every level unless the developer override is on.
void SetEnabled(bool enabled);
bool Enabled();

/// The developer override; read from ARENA_DEV_LOG at start-up, settable for tests.
void SetDeveloperOverride(bool on);
bool DeveloperOverride();

/// True when a line written now would be shown.
bool WouldShow();

/// Redirects lines (null restores stderr). The sink must outlive its use.
void SetSink(LogSink* sink);

std::string_view LevelName(LogLevel level);

}  // namespace Log
}  // namespace core
