#pragma once

#include "engine/Component.h"

namespace arena {

/// Pauses the round while the window is in the background: when the window loses the focus
/// game time freezes (time scale 0, as behind the intro), and when it comes back the time
/// scale it had returns, unless something else (the intro's tap, the debug menu) has set
/// one meanwhile. Runs after each frame's updates, also while game time is frozen.
class FocusPause : public engine::Component {
public:
    void LateUpdate();

    bool paused() const { return _paused; }

private:
    bool _paused = false;
    float _scaleBefore = 1.0f;
};

}  // namespace arena
