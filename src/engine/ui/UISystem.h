#pragma once

#include "core/Vec2.h"
#include "engine/RuntimeSystem.h"

namespace engine {

class Graphic;

/// Keeps the canvases fitted to the screen and turns pointer presses into UI events.
///
/// In OnFrameBegin (after the input snapshot) and again before the game's Update, canvases whose
/// screen size changed are refitted. Before the game's Update, each touch that began this frame
/// (in list order) and then a primary mouse button that went down become one press each: the
/// press goes to the top-most raycast-target graphic under it and is handled by the nearest
/// PointerDownHandler on that object or its ancestors. Nothing here reads game time, so presses
/// work while the game is frozen.
///
/// When nothing draws the screen (Screen::drawn() false) the layout has no reader but the hit
/// test, so canvases are refitted only on frames with a press, or when asked.
class UISystem : public RuntimeSystem {
public:
    void OnFrameBegin() override;
    void OnBeforeUpdate() override;

    /// Refits the canvases whose screen size changed (for readers of the layout outside the UI).
    void FitCanvases();

    /// Sends one press at `screen` through the hit test; returns whether a handler took it.
    bool Press(core::Vec2 screen, int pointerId);
    /// Presses handled since this system was made (for diagnostics and tests).
    int handledPresses() const { return handled_; }

private:
    int handled_ = 0;
};

}  // namespace engine
