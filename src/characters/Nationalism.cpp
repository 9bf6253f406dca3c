/*
 * Finds a character's badge among its children, turns it against the round's heading and fills it
 * with a flag and a name. Awake has to run before Prepare, which returns at once when no badge was
 * found. TurnOff hides the whole badge, and Prepare switches only the flag and the name, so it
 * does not bring a hidden badge back.
 */
#include "characters/Nationalism.h"

#include "characters/CharacterController.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "round/GameManager.h"

namespace arena {

void Nationalism::Awake() {
    _characterController = GetComponent<CharacterController>();
    engine::Transform& t = transform();
    if (t.childCount() > 2) {
        _identityGO = &t.GetChild(2).gameObject();
        engine::Transform& badge = _identityGO->transform();
        if (badge.childCount() > 0) _flagGO = &badge.GetChild(0).gameObject();
        if (badge.childCount() > 1) _nameGO = &badge.GetChild(1).gameObject();
    }
}

void Nationalism::Prepare() {
    if (_identityGO == nullptr) return;
    const core::Quat env =
        GameManager::Instance() != nullptr ? GameManager::Instance()->_EnvRotation : core::Quat::Identity();
    const core::Vec3 e = env.ToEuler();
    // Only the y angle changes sign: a round turned by (0, 90, 0) gives the badge a local turn of
    // (0, -90, 0).
    _identityGO->transform().SetLocalRotation(core::Quat::Euler(e.x, -e.y, e.z));
    // Both are hidden first because the player's character, or one without a controller, leaves
    // below and must show neither.
    if (_flagGO != nullptr) _flagGO->SetActive(false);
    if (_nameGO != nullptr) _nameGO->SetActive(false);
    // Picked before the player check, so playerInfo() is filled for the player too.
    if (PlayerInfoPicker* picker = PlayerInfoPicker::Instance()) _playerInfo = picker->GetRandomPlayerInfo();
    if (_characterController == nullptr || _characterController->_IsPlayer) return;
    if (_flagGO != nullptr) {
        _flagGO->SetActive(true);
        _flagRender = _flagGO->GetComponent<engine::SpriteRenderer>();
        if (_flagRender != nullptr) _flagRender->sprite = _playerInfo.countrySprite;
    }
    if (_nameGO != nullptr) {
        _nameGO->SetActive(true);
        _nameText = _nameGO->GetComponent<engine::TextMesh>();
        // The text comes from the controller, not from the pick, so `_Name` must be set before
        // this runs.
        if (_nameText != nullptr) _nameText->SetText(_characterController->_Name);
    }
}

void Nationalism::TurnOff() {
    if (_identityGO != nullptr) _identityGO->SetActive(false);
}

void Nationalism::Validate(engine::ValidationContext& check) const {
    const engine::Transform& t = gameObject().transform();
    if (t.childCount() < 3) {
        check.Problem("a bot needs its badge as child 2");
        return;
    }
    const engine::Transform& badge = t.GetChild(2);
    if (badge.childCount() < 2 || badge.GetChild(0).gameObject().GetComponent<engine::SpriteRenderer>() == nullptr ||
        badge.GetChild(1).gameObject().GetComponent<engine::TextMesh>() == nullptr) {
        check.Problem("the badge needs a flag (sprite renderer) as child 0 and a name (3D text) as child 1");
    }
}

}  // namespace arena
