#pragma once

#include <vector>

#include "engine/Component.h"

namespace arena {

/// Shows `_Objects` while this component is enabled and hides them when it is disabled: ties
/// scene objects elsewhere (the confetti in the world) to a screen element (the win banner).
class ShowTogether : public engine::Component {
public:
    std::vector<engine::GameObject*> _Objects;

    void OnEnable() { SetShown(true); }
    void OnDisable() { SetShown(false); }

    template <class V> static void Fields(V& v) { v("_Objects", &ShowTogether::_Objects); }

private:
    void SetShown(bool shown);
};

}  // namespace arena
