#include "hud/PraiseCues.h"

#include "characters/CharacterController.h"
#include "engine/GameObject.h"
#include "hud/InfoScript.h"
#include "round/GameManager.h"

namespace arena {

void PraiseCues::Awake() {
    _subscription = CharacterController::OnPlayerKilledEnemy.Subscribe([this] { OnKill(); }, this);
}

void PraiseCues::Start() {
    if (GameManager* gm = GameManager::Instance(); gm != nullptr && gm->_Player != nullptr) {
        _player = gm->_Player->GetComponent<CharacterController>();
    }
    if (_player != nullptr) {
        _shownLevel = _player->_Level;
        _shownKills = _player->_Victims;
    }
}

// Level-ups raise no event; comparing one int a frame is the cheapest way to see them.
void PraiseCues::Update() {
    if (_player == nullptr || _player->_Level <= _shownLevel) return;
    _shownLevel = _player->_Level;
    if (_PraiseText == nullptr) return;
    _PraiseText->SetActive(false);  // a word still showing makes way for the new one
    _PraiseText->SetActive(true);
}

void PraiseCues::OnDestroy() { CharacterController::OnPlayerKilledEnemy.Unsubscribe(_subscription); }

// The event is raised for every kill; only the player's own count moving is the player's.
void PraiseCues::OnKill() {
    if (_player == nullptr || _player->_Victims <= _shownKills) return;
    _shownKills = _player->_Victims;
    if (_InfoBanner != nullptr) _InfoBanner->Launch();
}

void PraiseCues::Validate(engine::ValidationContext& check) const {
    if (_PraiseText == nullptr) check.FieldProblem("_PraiseText", "needs the praise text's object");
    if (_InfoBanner == nullptr) check.FieldProblem("_InfoBanner", "needs the info banner");
}

}  // namespace arena
