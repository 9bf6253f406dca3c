#pragma once

#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
class Text;
}

namespace arena {

/// The large display of the last seconds: shows on its own text what the round's countdown
/// text shows (the countdown switches this text on when its critical zone begins).
class CriticalCountdown : public engine::Component {
public:
    engine::Text* _Source = nullptr;

    void Awake();
    void LateUpdate();

    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) { v("_Source", &CriticalCountdown::_Source); }

private:
    engine::Text* _text = nullptr;
};

}  // namespace arena
