#pragma once

#include <vector>

#include "core/Vec2.h"

namespace engine {

enum class InputEventType {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    MouseDown,
    MouseUp,
    MouseMove,
    Stick,
    ButtonPress,
    Focus
};

/// The game's buttons that are not on the screen: keys and controller buttons.
enum class InputButton {
    Submit,     ///< the on-screen prompt of the moment: start the round, go to the next one
    DebugMenu,  ///< open or close the debug menu
};
inline constexpr int kInputButtons = 2;

/// One raw input event: a finger (id = finger id) or a mouse button (id = 0 primary,
/// 1 secondary, 2 middle), at a position in pixels with the origin at the bottom-left.
/// `Stick` sets the steering stick (keys or a controller's stick) to `position`, a vector of
/// length 0 to 1 with x to the right and y up. `ButtonPress` presses InputButton `id` once.
/// `Focus` says the window lost (id 0) or regained (id 1) the keyboard focus.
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
