/*
 * Stores a changed flag and shows it on the graphic before notifying, so bound operations already
 * see the new state.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    InvokeAll(onValueChanged, on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowState();
}

void Toggle::ShowState() {
    if (graphic != nullptr && !graphic->destroyed()) graphic->SetEnabled(isOn_);
}

}  // namespace engine
