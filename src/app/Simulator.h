#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/Autopilot.h"
#include "app/JsonLine.h"
#include "engine/GameplayEvents.h"

namespace arena {

class Game;
class TraceWriter;

/// What `arena sim` was asked to do.
struct SimOptions {
    int rounds = 1;
    std::uint64_t seed = 1;  ///< seeds the runtime's shared generator (and the autopilot's own)
    double fps = 60.0;       ///< each frame advances the real-time clock by 1 / fps seconds
    int screenWidth = 1080;  ///< pixels; the drag strength depends on the height
    int screenHeight = 1920;
    AutopilotMode autopilot = AutopilotMode::Seek;
    std::filesystem::path dataDir;  ///< empty: a new empty store in a temporary folder
    /// Build index of the first scene; by default the stored level's scene when --level is
    /// given (level / 4 modulo the build list, as won rounds move it), else 0.
    std::optional<int> scene;
    std::optional<int> level;      ///< stored as the level before the first round
    bool levelLoop = false;        ///< stores the level and scene loops on: every round replays one level and scene
    std::filesystem::path trace;   ///< empty: no trace
    std::filesystem::path record;  ///< empty: no recording (see Recording)
    int maxFrames = 20000;         ///< per round, from its scene load to the next button
    std::optional<std::filesystem::path> assets;
    /// >= 0: this run is that career of several (CareerPool): its round lines and trace records
    /// carry the index, and the pool prints the one summary line.
    int player = -1;
    /// Skip the work whose only reader is the screen (nothing draws it): the same outcome and
    /// trace either way, only faster.
    bool skipScreenWork = true;
    /// Build a scene played again from its last load (GameOptions::reuseUnchangedScene): the
    /// same outcome and trace either way, only faster.
    bool reuseScenes = true;
};

/// The totals of a run, as its summary line reports them.
struct SimSummary {
    int rounds = 0;  ///< rounds that reached their next button
    int wins = 0;
    int timeouts = 0;
    int destroyed = 0;
    std::int64_t frames = 0;
    double wallSeconds = 0.0;
    double gameSeconds = 0.0;  ///< game time played; over wallSeconds it is the speed-up
    int players = 1;
};

/// The summary line: the totals, then the wall time, the speed-up and the rounds per second.
void WriteSummaryLine(std::ostream& out, const SimSummary& summary);

/// "WIDTHxHEIGHT" with two positive integers ("1080x1920"); nullopt otherwise.
std::optional<std::pair<int, int>> ParseScreenSize(std::string_view text);

/// A problem with the options found before anything runs (exit status 2).
class SimOptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Plays whole rounds of the real game headless, as fast as the machine allows, the way a
/// person plays them: taps the intro 30 frames after it shows, steers only through touches
/// that the drag steering reads (where the finger goes is the autopilot's choice), and 30
/// frames after the end screen shows presses the next button, which loads the next scene
/// through the round director, so the stored level and scene move exactly as in play. Both
/// taps go through the UI hit test: down on one frame, up on the next.
///
/// Standard output gets one JSON object per line: a "round" line as each round's next button
/// is pressed (or as the round hits the frame limit, marked "aborted") and a "summary" line
/// at the end. With a trace file, every gameplay event goes there too (TraceWriter). The same
/// options give the same output apart from the summary's wall time and speed-up: time comes
/// from a clock advanced by exactly 1 / fps per frame and scene loads take a fixed number of
/// frames.
class Simulator final : private engine::GameplayEvents::Listener {
public:
    /// Checks the options (build index, data folder, trace file) and prepares the run; throws
    /// SimOptionError with a one-line reason. Nothing of the game exists yet.
    Simulator(SimOptions options, std::ostream& out);
    ~Simulator() override;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    /// Plays the rounds, once. 0 when every round reached its next button, 3 when one hit the
    /// frame limit (the run ends there). Throws std::runtime_error when the trace cannot be
    /// written.
    int Run();
    /// The totals after Run.
    const SimSummary& summary() const { return summary_; }

    static constexpr int kTapDelayFrames = 30;  ///< frames between a screen showing and its tap
    /// Frames between the end screen showing and the press of its next button: long enough
    /// at 60 frames a second for a win's reward to land in the score (about 1.1 s).
    static constexpr int kNextDelayFrames = 90;
    static constexpr int kTapFinger = 0;
    static constexpr int kSteerFinger = 1;

private:
    struct Round;
    class SceneWatch;
    struct Session;

    void OnGameplayEvent(std::string_view kind, std::span<const engine::GameplayField> fields) override;
    void BeginRound();
    /// Input for the frame about to run.
    void StoreStartingProgress() const;
    void PlanInput();
    /// Looks at the scene after a frame; true once the round's next button was pressed.
    bool Observe();
    void TakeResults();
    void ReleaseFinger();
    void PrintRound(bool aborted);
    static int StoredScore();

    SimOptions options_;
    std::ostream& out_;
    std::filesystem::path tempDir_;  // the run's own store when no data folder was given
    std::unique_ptr<TraceWriter> trace_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<Round> round_;
    JsonLine line_;
    std::int64_t frame_ = 0;  // frames of the whole run
    bool ran_ = false;
    SimSummary summary_;
};

}  // namespace arena
