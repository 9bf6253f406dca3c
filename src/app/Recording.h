#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/InputSource.h"

namespace arena {

/// A recorded round: what a run started from and, frame by frame, what came in (the clock's
/// time, the pointer events, a new screen size) and what came out (the gameplay events and a
/// check of the characters' state). A JSON-lines file:
///
///     {"recording":"arena","format":1,"version":"0.9.0","mode":"sim","seed":7,"screen":[1080,1920],"scene":0,"store":{"level":2},"options":{...}}
///     {"f":0,"t":0.016666666666666666,"in":[["down",1,540,300.5]],"ev":[{"e":"sceneLoad","buildIndex":0}],"check":"9ae1..."}
///     ...
///     {"end":true,"frames":1573}
///
/// Times and positions are written in their shortest exact form, so a replay feeds the game
/// the very same values. See docs/simulator.md.
struct RecordedFrame {
    double time = 0.0;                                ///< the real-time clock at the frame, seconds
    std::optional<std::pair<int, int>> screen;        ///< a new screen size in pixels, from this frame on
    std::vector<engine::InputEvent> inputs;           ///< delivered at this frame's input snapshot
    nlohmann::json events = nlohmann::json::array();  ///< the gameplay events of the frame, in order
    std::string check;                                ///< StateCheck() after the frame
};

struct Recording {
    static constexpr int kFormat = 1;

    std::string mode;     ///< "window" or "sim": what made it
    std::string version;  ///< the game's version that made it
    std::uint64_t seed = 1;
    int screenWidth = 1080;
    int screenHeight = 1920;
    int scene = 0;                                      ///< build index of the first scene
    std::vector<std::pair<std::string, int>> store;     ///< the stored settings at the start
    nlohmann::json options = nlohmann::json::object();  ///< what the run was asked (for people)
    std::vector<RecordedFrame> frames;

    /// Reads and checks a recording; throws RecordingError naming the file, the frame or line
    /// and the field for a file of another version or format, a truncated one, or one whose
    /// values are not what a recording holds.
    static Recording Load(const std::filesystem::path& file);
};

/// A recording that cannot be replayed (exit status 2 of `arena replay`).
class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The name a recording gives an input event type ("down", "move", ...); nullopt for none.
std::string_view InputEventName(engine::InputEventType type);
std::optional<engine::InputEventType> InputEventFromName(std::string_view name);

/// A hash of every character's position, level, points and life after a frame (0 before the
/// roster exists): a replay that drifts shows here before an event does.
std::uint64_t StateCheck();
/// The hash as a recording writes it: 16 hex digits, into `out`.
void FormatCheck(std::uint64_t check, char (&out)[17]);

}  // namespace arena
