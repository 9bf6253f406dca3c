#include "hud/KillsCounter.h"

#include <charconv>

#include "characters/CharacterController.h"
#include "engine/ui/Text.h"
#include "round/GameManager.h"

namespace arena {
namespace {

void ShowInt(engine::Text* text, int value) {
    if (text == nullptr) return;
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    text->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

}  // namespace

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

void KillsCounter::OnDestroy() { CharacterController::OnPlayerKilledEnemy.Unsubscribe(_subscription); }

void KillsCounter::OnPlayerKilledEnemy() { ShowInt(_text, _player != nullptr ? _player->_Victims : 0); }

}  // namespace arena
