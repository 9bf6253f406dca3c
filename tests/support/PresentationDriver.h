#pragma once

#include "engine/input/ScriptedInput.h"
#include "engine/render/Presentation.h"
#include "engine/render/Screen.h"
#include "support/FrameDriver.h"

namespace testing_support {

/// A FrameDriver with the presentation systems on a scripted input source, on a 1080 x 1920
/// screen.
struct PresentationDriver : FrameDriver {
    engine::ScriptedInput input;
    engine::Presentation presentation{runtime, &input};

    PresentationDriver() { engine::Screen::SetResolution(1080, 1920); }
};

}  // namespace testing_support
