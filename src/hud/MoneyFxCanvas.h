#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace arena {

class Dollar;
class Preferences;

/// The reward effect: a group of dollar icons (one `Dollar` per child) plays its entrance
/// animation, then the dollars fly one after the other to `_TargetImage`; the first to arrive
/// adds the recorded reward to the stored score, once for the life of the effect.
///
/// Enabling the effect records 0 and starts the entrance; `Fire` (bound in the scene, for
/// example by the entrance animation's first event with the sum as its integer) records the
/// reward to credit. With `_UnscaledTime` the waits and the flight run on real time, for an
/// effect shown on a frozen screen (the end screen). Hiding the effect before the first
/// arrival credits a reward other than 0 at once, so a quick tap on "Next" loses nothing.
class MoneyFxCanvas : public engine::Component {
public:
    engine::Image* _TargetImage = nullptr;
    bool _UnscaledTime = false;

    void OnEnable();
    void OnDisable();
    void Fire(int sum);
    void OnAnimationComplete();
    void OnMoveComplete();
    engine::Routine MoveDollarsAfterDelay();
    engine::Routine SendDollars();

    int increaseAmount() const { return _increaseAmount; }
    bool completed() const { return _completed; }
    void Validate(engine::ValidationContext& check) const;

    template <class V> static void Fields(V& v) {
        v("_TargetImage", &MoneyFxCanvas::_TargetImage);
        v("_UnscaledTime", &MoneyFxCanvas::_UnscaledTime);
    }
    template <class V> static void Operations(V& v) {
        v("Fire", &MoneyFxCanvas::Fire);
        v("OnAnimationComplete", &MoneyFxCanvas::OnAnimationComplete);
    }

private:
    engine::Animator* _animator = nullptr;
    std::vector<Dollar*> _dollars;
    bool _completed = false;
    int _increaseAmount = 50;
};

}  // namespace arena
