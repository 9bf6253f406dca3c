#include "round/FocusPause.h"

#include "engine/Time.h"
#include "engine/input/Input.h"

namespace arena {

void FocusPause::LateUpdate() {
    // Both in one frame: a quick switch away and back, which leaves time as it was.
    if (engine::Input::focusLost() && !_paused) {
        _paused = true;
        _scaleBefore = engine::Time::timeScale();
        engine::Time::SetTimeScale(0.0f);
    }
    if (engine::Input::focusGained() && _paused) {
        _paused = false;
        if (engine::Time::timeScale() == 0.0f) engine::Time::SetTimeScale(_scaleBefore);
    }
}

}  // namespace arena
