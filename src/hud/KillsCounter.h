#pragma once

#include "core/Event.h"
#include "engine/Component.h"

namespace engine {
class Text;
}

namespace arena {

class CharacterController;

/// Shows how many characters the player destroyed this round.
class KillsCounter : public engine::Component {
public:
    void Awake();
    void Start();
    void OnDestroy();
    void OnPlayerKilledEnemy();

private:
    CharacterController* _player = nullptr;
    engine::Text* _text = nullptr;
    core::EventSubscription _subscription = 0;
};

}  // namespace arena
