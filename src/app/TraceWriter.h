#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string_view>

#include "app/JsonLine.h"
#include "engine/GameplayEvents.h"

namespace arena {

/// Writes every gameplay event to a file as one JSON object per line:
///
///     {"t":12.35,"f":741,"e":"points","who":"You","passed":1,"gained":1,"level":0,"points":17}
///
/// `t` is game time in seconds (the fixed step's time for contacts), `f` the frame number of
/// the run that the owner sets before each frame, `e` the event's kind, then its fields in
/// the order they were reported. Listens from construction to destruction.
class TraceWriter final : public engine::GameplayEvents::Listener {
public:
    /// Creates or empties `file`; throws std::runtime_error naming it when it cannot be written.
    explicit TraceWriter(const std::filesystem::path& file);
    ~TraceWriter() override;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    void SetFrame(std::int64_t frame) { frame_ = frame; }
    /// Tags every record with `p`, the career's index, after `f` (runs of several careers).
    void SetPlayer(int player) { player_ = player; }
    /// Pushes buffered lines to the file; throws std::runtime_error on a write error.
    void Flush();

    void OnGameplayEvent(std::string_view kind, std::span<const engine::GameplayField> fields) override;

    /// Appends `fields` to an open JSON object (shared with tests of other listeners).
    static void AppendFields(JsonLine& line, std::span<const engine::GameplayField> fields);

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::int64_t frame_ = 0;
    int player_ = -1;
    JsonLine line_;
    bool failed_ = false;
};

}  // namespace arena
