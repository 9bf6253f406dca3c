#pragma once

#include <array>
#include <span>

#include "core/Vec2.h"
#include "engine/input/InputSource.h"
#include "engine/input/Touch.h"

namespace engine {

/// The frame's input snapshot, read by game code: touches, the mouse, the steering stick and
/// the off-screen buttons.
///
/// The snapshot is taken once at the start of each frame (InputSystem) and stays the same for
/// the whole frame. Touches are listed by the time they began; a touch that ends or is
/// cancelled is still listed, and counted, in that frame, and gone the next. A touch that
/// begins and ends between two frames shows as Began in one frame and Ended in the next, so
/// no tap is lost; mouse buttons work the same way.
class Input {
public:
    static constexpr int kMaxTouches = 10;
    static constexpr int kMouseButtons = 3;

    static int touchCount() { return state_.touchCount; }
    /// Touch `index` (0..touchCount() - 1); throws std::out_of_range otherwise.
    static const Touch& GetTouch(int index);
    static std::span<const Touch> touches() {
        return {state_.touches.data(), static_cast<std::size_t>(state_.touchCount)};
    }

    /// The button went down this frame (0 primary, 1 secondary, 2 middle).
    static bool GetMouseButtonDown(int button) { return Valid(button) && state_.mouseDown[button]; }
    /// The button is held this frame.
    static bool GetMouseButton(int button) { return Valid(button) && state_.mouseHeld[button]; }
    /// The button went up this frame.
    static bool GetMouseButtonUp(int button) { return Valid(button) && state_.mouseUp[button]; }
    /// The pointer's position in pixels, origin bottom-left.
    static core::Vec2 mousePosition() { return state_.mousePosition; }

    /// Where the steering stick (arrow keys, WASD or a controller's left stick) points:
    /// length 0 (at rest) to 1 (full), x to the right and y up, as a drag on the screen.
    static core::Vec2 stick() { return state_.stick; }
    /// The button was pressed this frame.
    static bool GetButtonDown(InputButton button) {
        const int b = static_cast<int>(button);
        return b >= 0 && b < kInputButtons && state_.buttonDown[b];
    }
    /// The window lost, or regained, the focus this frame (both can happen in one frame).
    static bool focusLost() { return state_.focusLost; }
    static bool focusGained() { return state_.focusGained; }

private:
    friend class InputSystem;
    static bool Valid(int button) { return button >= 0 && button < kMouseButtons; }

    struct State {
        std::array<Touch, kMaxTouches> touches{};
        int touchCount = 0;
        bool mouseHeld[kMouseButtons] = {};
        bool mouseDown[kMouseButtons] = {};
        bool mouseUp[kMouseButtons] = {};
        core::Vec2 mousePosition{};
        core::Vec2 stick{};
        bool buttonDown[kInputButtons] = {};
        bool focusLost = false;
        bool focusGained = false;
    };
    static State state_;
};

}  // namespace engine
