#pragma once

#include "engine/Component.h"

namespace arena {

class CharacterController;

/// Makes a bot wander: full strength along a heading that changes at random every 2 to 5
/// seconds of game time, turning back with a random spread when it bounces.
class AI : public engine::Component {
public:
    float _angle = 0.0f;  ///< degrees, -180..180; 0 is +x, 90 is +z

    void Awake();
    void LateUpdate();

    /// Starts (or restarts) wandering with a fresh heading.
    void Continue();
    /// Stops wandering until Continue; the bot coasts to rest.
    void ExtraStop();
    /// Turns back by about 179 degrees, give or take 50.
    void ReverseCourse();

    bool active() const { return _active; }

    template <class V> static void Fields(V& v) { v("_angle", &AI::_angle); }

private:
    void Wonder();
    engine::Routine ChangeDirection();

    CharacterController* _controller = nullptr;
    bool _active = true;
    const float _magnitude = 1.0f;
    const float _changeDirectionIntervalMin = 2.0f;
    const float _changeDirectionIntervalMax = 5.0f;
};

}  // namespace arena
