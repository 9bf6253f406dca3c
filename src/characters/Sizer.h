#pragma once

#include "engine/Component.h"

namespace arena {

class CharacterController;

/// Widens the character (model and collider holder, x and z) at every level-up; the player's
/// camera steps back with it.
class Sizer : public engine::Component {
public:
    float _sizeDelta = 0.5f;  ///< scale units per level-up along x and z

    void Awake();
    void SizeUp();

    template <class V> static void Fields(V& v) { v("_sizeDelta", &Sizer::_sizeDelta); }

private:
    engine::GameObject* _collider = nullptr;
    engine::GameObject* _model = nullptr;
    CharacterController* _controller = nullptr;
};

}  // namespace arena
