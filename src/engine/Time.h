#pragma once

#include <cstdint>

namespace core {
class RealTimeClock;
}

namespace engine {

/// The runtime's clocks, read by game code as `Time::deltaTime()` and so on.
///
/// Game time T advances each frame by Δ = min(real frame time, 1/3 s) × time scale (the very
/// first frame, and the first frame of every newly loaded scene, have Δ = 0). Fixed steps of
/// exactly 0.02 s bring fixed time up to T. A new time
/// scale takes effect from the next frame. T, fixed time and real time are kept in double
/// precision, so that 50 steps of 0.02 s make exactly one second.
class Time {
public:
    /// This frame's scaled delta in seconds; `fixedDeltaTime()` inside a fixed step.
    static float deltaTime();
    /// This frame's real delta in seconds (capped), ignoring the time scale.
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return static_cast<float>(kFixedStep); }
    /// Game time in seconds since start-up; fixed time inside a fixed step. Scene loads keep it.
    static float time() { return static_cast<float>(timeAsDouble()); }
    static double timeAsDouble();
    /// Time of the last fixed step's end (whole steps of 0.02 s).
    static float fixedTime() { return static_cast<float>(state_.fixedTime); }
    /// Real seconds since start-up, read fresh from the clock on each call.
    static float realtimeSinceStartup();
    static int frameCount() { return static_cast<int>(state_.frameCount); }
    static float timeScale() { return state_.requestedScale; }
    /// Takes effect from the next frame; negative values are ignored.
    static void SetTimeScale(float scale);
    static bool inFixedTimeStep() { return state_.inFixedStep; }

    static constexpr double kFixedStep = 0.02;
    static constexpr double kMaximumDelta = 1.0 / 3.0;

private:
    friend class Runtime;
    struct State {
        const core::RealTimeClock* clock = nullptr;
        double clockStart = 0.0;
        double lastClock = 0.0;
        double gameTime = 0.0;
        double fixedTime = 0.0;
        double delta = 0.0;
        double unscaledDelta = 0.0;
        std::uint64_t frameCount = 0;
        float scale = 1.0f;           // the scale this frame runs with
        float requestedScale = 1.0f;  // applies from the next frame
        bool inFixedStep = false;
    };
    static State state_;
};

}  // namespace engine
