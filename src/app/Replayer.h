#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/JsonLine.h"
#include "app/Recording.h"
#include "core/Clock.h"
#include "engine/GameplayEvents.h"
#include "engine/input/InputSource.h"

namespace arena {

class Game;

/// Plays a recording back: a new game on a clock set to each recorded frame's time, the
/// recorded seed, screen and stored settings (in a store of its own, in a temporary folder),
/// and the recorded pointer events delivered at the frames they came in. After each frame
/// it compares the gameplay events and the state check with the recorded ones; the first
/// frame that differs is where the replay diverged.
///
///     Replayer replay(Recording::Load(file));
///     replay.Start();
///     while (replay.Step()) {}
///     return replay.diverged() ? 1 : 0;
///
/// With a window, attach the window to the game (and set the game's input to `input()`
/// again) in the callback that Start calls before the first scene loads.
class Replayer final : private engine::GameplayEvents::Listener, private engine::InputSource {
public:
    /// Throws RecordingError when the temporary store cannot be made.
    explicit Replayer(Recording recording, std::optional<std::filesystem::path> assets = std::nullopt);
    ~Replayer() override;
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    /// Makes the game, calls `beforeLoad` with it, and loads the recorded first scene.
    /// Throws std::runtime_error when the game cannot start (no assets, a bad build index).
    Game& Start(const std::function<void(Game&)>& beforeLoad = {});
    /// Plays the next recorded frame and compares it; false once every frame has been played
    /// or the replay has diverged.
    bool Step();

    Game& game() { return *game_; }
    engine::InputSource& input() { return *this; }
    const Recording& recording() const { return recording_; }
    int framesPlayed() const { return next_; }
    bool finished() const { return next_ >= static_cast<int>(recording_.frames.size()); }
    bool diverged() const { return divergedAt_ >= 0; }
    int divergedAt() const { return divergedAt_; }
    /// What differed, in one line ("event 2 of 3: recorded {...}, replayed {...}").
    const std::string& difference() const { return difference_; }

private:
    void OnGameplayEvent(std::string_view kind, std::span<const engine::GameplayField> fields) override;
    void CollectEvents(std::vector<engine::InputEvent>& out) override;
    void Compare(const RecordedFrame& frame);

    Recording recording_;
    std::optional<std::filesystem::path> assets_;
    std::filesystem::path dataDir_;
    core::ManualClock clock_;
    std::unique_ptr<Game> game_;
    bool listening_ = false;
    int next_ = 0;                // the frame Step plays next
    std::pair<int, int> screen_;  // the recorded screen size of the frame being played
    const std::vector<engine::InputEvent>* pendingInputs_ = nullptr;
    std::string events_;  // the replayed frame's events, as Recorder writes them
    JsonLine event_;
    int divergedAt_ = -1;
    std::string difference_;
};

}  // namespace arena
