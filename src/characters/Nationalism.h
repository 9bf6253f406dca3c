#pragma once

#include "characters/PlayerInfoPicker.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace arena {

class CharacterController;

/// Fills a bot's badge (child 2: flag at child 0, nickname at child 1), turned against the
/// round's heading so it reads the same whatever way the map was turned.
class Nationalism : public engine::Component {
public:
    void Awake();
    void Prepare();
    void TurnOff();

    const RandomPlayerInfo& playerInfo() const { return _playerInfo; }

    /// Scene layout rules, checked by `arena check`.
    void Validate(engine::ValidationContext& check) const;

private:
    CharacterController* _characterController = nullptr;
    RandomPlayerInfo _playerInfo;
    engine::GameObject* _identityGO = nullptr;
    engine::GameObject* _flagGO = nullptr;
    engine::SpriteRenderer* _flagRender = nullptr;
    engine::GameObject* _nameGO = nullptr;
    engine::TextMesh* _nameText = nullptr;
};

}  // namespace arena
