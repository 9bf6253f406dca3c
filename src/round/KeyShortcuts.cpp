/*
 * Polls two buttons once per frame and passes each press to the debug menu or to the prompt that
 * is showing. The menu is toggled before Submit looks at it.
 */
#include "round/KeyShortcuts.h"

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "round/DebugMenuWindow.h"
#include "round/GameManager.h"

namespace arena {

void KeyShortcuts::LateUpdate() {
    if (engine::Input::GetButtonDown(engine::InputButton::DebugMenu)) ToggleDebugMenu();
    if (engine::Input::GetButtonDown(engine::InputButton::Submit)) Submit();
}

void KeyShortcuts::Submit() {
    // An open debug menu has the screen: the prompts behind it wait.
    if (const DebugMenuWindow* menu = DebugMenuWindow::InScene(gameObject().scene());
        menu != nullptr && menu->isOpen()) {
        return;
    }
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) return;
    // The intro takes precedence over the next button, so one press answers one prompt. An object
    // under an inactive parent does not count as shown, and with neither showing the press does
    // nothing.
    if (gm->_IntroScreen != nullptr && gm->_IntroScreen->activeInHierarchy()) {
        if (auto* intro = gm->_IntroScreen->GetComponent<IntroScreen>()) intro->OnPointerDown();
    } else if (gm->_NextButton != nullptr && gm->_NextButton->activeInHierarchy()) {
        if (auto* next = gm->_NextButton->GetComponent<engine::Button>()) next->Press();
    }
}

void KeyShortcuts::ToggleDebugMenu() {
    if (DebugMenuWindow* menu = DebugMenuWindow::InScene(gameObject().scene())) menu->ToggleOpen();
}

}  // namespace arena
