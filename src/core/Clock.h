#pragma once

#include <chrono>

namespace core {

/// The one source of real (wall) time. The window injects the system clock; headless runs
/// inject a manual clock advanced by each frame's real delta, so they are reproducible.
class RealTimeClock {
public:
    virtual ~RealTimeClock() = default;
    /// Seconds since the clock was made.
    virtual double Now() const = 0;
};

/// The machine's monotonic clock.
class SystemClock final : public RealTimeClock {
public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

/// A clock that moves only when told to.
class ManualClock final : public RealTimeClock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0.0;
};

}  // namespace core
