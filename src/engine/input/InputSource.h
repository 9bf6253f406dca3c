#pragma once

#include <vector>

#include "core/Vec2.h"

namespace engine {

enum class InputEventType { TouchDown, TouchMove, TouchUp, TouchCancel, MouseDown, MouseUp, MouseMove };

/// One raw pointer event: a finger (id = finger id) or a mouse button (id = 0 primary,
/// 1 secondary, 2 middle), at a position in pixels with the origin at the bottom-left.
struct InputEvent {
    InputEventType type = InputEventType::TouchDown;
    int id = 0;
    core::Vec2 position{};
};

/// Where pointer events come from: the window, or a script (tests, the simulator).
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Appends, in the order they happened, the events since the previous call.
    virtual void CollectEvents(std::vector<InputEvent>& out) = 0;
};

}  // namespace engine
