#pragma once

#include <cstdint>
#include <optional>

#include "app/Autopilot.h"
#include "core/Vec2.h"
#include "engine/input/ScriptedInput.h"

namespace arena {

class GameManager;

/// Plays for a person in a window: taps the intro and the next button 30 frames after they
/// show, and steers during the round with the autopilot's finger, all as scripted touches
/// that go through the same input path as a real finger.
class AutopilotPlayer {
public:
    AutopilotPlayer(AutopilotMode mode, std::uint64_t seed);

    /// The input source to give the presentation.
    engine::ScriptedInput& input() { return input_; }
    /// Decides this frame's touches; call before each frame.
    void BeforeFrame();

private:
    void Release();

    Autopilot autopilot_;
    engine::ScriptedInput input_;
    const GameManager* director_ = nullptr;  // the round this state belongs to
    int introFrames_ = 0;
    int endFrames_ = 0;
    bool tapped_ = false;
    bool pressed_ = false;
    bool fingerDown_ = false;
    core::Vec2 finger_{};
};

}  // namespace arena
