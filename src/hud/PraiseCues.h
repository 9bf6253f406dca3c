#pragma once

#include "core/Event.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace arena {

class CharacterController;
class InfoScript;

/// Where the player earns praise: each level-up of the player shows the praise text
/// (`_PraiseText`, which draws its word when shown), each character the player destroys
/// launches the info banner. Bots' level-ups and kills show nothing.
class PraiseCues : public engine::Component {
public:
    engine::GameObject* _PraiseText = nullptr;
    InfoScript* _InfoBanner = nullptr;

    void Awake();
    void Start();
    void Update();
    void OnDestroy();

    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) {
        v("_PraiseText", &PraiseCues::_PraiseText);
        v("_InfoBanner", &PraiseCues::_InfoBanner);
    }

private:
    void OnKill();

    const CharacterController* _player = nullptr;
    int _shownLevel = 0;
    int _shownKills = 0;
    core::EventSubscription _subscription = 0;
};

}  // namespace arena
