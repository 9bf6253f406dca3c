#pragma once

#include "core/Vec2.h"

namespace engine {

/// Where a touch is in its life, as seen in one frame's input snapshot.
enum class TouchPhase {
    Began,       ///< the finger touched down since the last frame
    Moved,       ///< it moved since the last frame
    Stationary,  ///< it is down and did not move
    Ended,       ///< it was lifted since the last frame (listed this frame, gone the next)
    Canceled,    ///< the system took it away (listed this frame, gone the next)
};

/// One finger on the screen.
struct Touch {
    int fingerId = 0;
    core::Vec2 position{};       ///< pixels, origin bottom-left
    core::Vec2 deltaPosition{};  ///< pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
