/*
 * Keeps a Text showing the player's _Victims. Awake subscribes to the kill event, Start finds the
 * player and writes the first number, and each event rewrites it.
 */
#include "hud/KillsCounter.h"

#include "characters/CharacterController.h"
#include "engine/ui/Text.h"
#include "hud/TextNumber.h"
#include "round/GameManager.h"

namespace arena {

void KillsCounter::Awake() {
    _subscription = CharacterController::OnPlayerKilledEnemy.Subscribe([this] { OnPlayerKilledEnemy(); }, this);
    _text = GetComponent<engine::Text>();
}

void KillsCounter::Start() {
    if (GameManager* gm = GameManager::Instance(); gm != nullptr && gm->_Player != nullptr) {
        _player = gm->_Player->GetComponent<CharacterController>();
    }
    OnPlayerKilledEnemy();
}

// The handler captures this, so it must not outlive the counter.
void KillsCounter::OnDestroy() { CharacterController::OnPlayerKilledEnemy.Unsubscribe(_subscription); }

// Shows 0 while no player is known.
void KillsCounter::OnPlayerKilledEnemy() { ShowInteger(_text, _player != nullptr ? _player->_Victims : 0); }

}  // namespace arena
