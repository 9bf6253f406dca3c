#pragma once

#include <vector>

#include "core/Event.h"
#include "engine/Component.h"

namespace arena {

/// Shows or hides a set of UI objects by the stored UI-visibility flag, before the scene's
/// first frame and whenever the flag changes.
class UIManager : public engine::Component {
public:
    std::vector<engine::GameObject*> _ToggleableUI;

    static UIManager* Instance();
    void Awake();
    void Start();
    void OnDestroy();
    /// Applies the stored flag to every object of `_ToggleableUI`, in order.
    void OnUIToggle();

    template <class V> static void Fields(V& v) { v("_ToggleableUI", &UIManager::_ToggleableUI); }

private:
    core::EventSubscription _subscription = 0;
};

}  // namespace arena
