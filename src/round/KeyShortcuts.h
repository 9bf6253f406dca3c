#pragma once

#include "engine/Component.h"

namespace arena {

/// The keyboard's and the game controller's way to the on-screen prompts (Space, Enter or A:
/// InputButton::Submit; F1 or Start: InputButton::DebugMenu). Submit does what a tap does on
/// the prompt shown: it starts the round behind the intro, or presses the end screen's next
/// button. DebugMenu opens or closes the scene's debug menu, where the scene has one.
/// Runs after each frame's updates, also while game time is frozen.
class KeyShortcuts : public engine::Component {
public:
    void LateUpdate();

private:
    void Submit();
    void ToggleDebugMenu();
};

}  // namespace arena
