#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/JsonLine.h"
#include "engine/GameplayEvents.h"
#include "engine/input/InputSource.h"

namespace arena {

/// Writes a recording (see Recording) while a run plays: stands between the game and its
/// input source to note every pointer event the game receives, listens to the gameplay
/// events, and writes one line per frame, flushed, so a run that crashes leaves every frame it
/// finished. The owner brackets each frame:
///
///     recorder.BeginFrame(clock.Now());
///     game.Frame();
///     recorder.EndFrame();
///
/// and calls Finish when the run ends. The game must read its input through `input()`.
class Recorder final : public engine::GameplayEvents::Listener, public engine::InputSource {
public:
    struct Start {
        std::string mode;  ///< "window" or "sim"
        std::uint64_t seed = 1;
        int scene = 0;
        std::string optionsJson = "{}";  ///< what the run was asked, as a JSON object
    };

    /// Creates or empties `file` and writes the header: `start`, the screen size and the
    /// stored settings as they are now. Throws std::runtime_error naming the file when it
    /// cannot be written. Listens from construction to destruction.
    Recorder(const std::filesystem::path& file, const Start& start);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    /// The source the game's input really comes from (not owned; null: none).
    void SetSource(engine::InputSource* source) { source_ = source; }
    engine::InputSource& input() { return *this; }

    /// `now`: the real-time clock's reading for the frame about to run.
    void BeginFrame(double now);
    void EndFrame();
    /// Writes the end line and closes the file; throws std::runtime_error on a write error.
    void Finish();
    int frames() const { return frame_; }

    void CollectEvents(std::vector<engine::InputEvent>& out) override;
    void OnGameplayEvent(std::string_view kind, std::span<const engine::GameplayField> fields) override;

private:
    void Write(const std::string& text);

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    engine::InputSource* source_ = nullptr;
    int frame_ = 0;
    double now_ = 0.0;
    int screenWidth_ = 0, screenHeight_ = 0;
    bool screenChanged_ = false;
    std::vector<engine::InputEvent> inputs_;  // of the frame being played
    std::string events_;                      // its events, as JSON objects joined by commas
    JsonLine event_;
    JsonLine line_;
};

}  // namespace arena
