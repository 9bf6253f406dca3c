#pragma once

#include "core/Clock.h"
#include "engine/Runtime.h"

namespace testing_support {

/// A runtime on a manual clock that a test steps frame by frame with a chosen real delta.
struct FrameDriver {
    core::ManualClock clock;
    engine::Runtime runtime{clock};

    /// Advances the clock by `realDelta` seconds and runs one frame.
    void Frame(double realDelta = 1.0 / 60.0) {
        clock.Advance(realDelta);
        runtime.RunFrame();
    }
    void Frames(int count, double realDelta = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) Frame(realDelta);
    }
};

}  // namespace testing_support
