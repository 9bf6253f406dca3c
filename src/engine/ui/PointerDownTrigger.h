#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/PersistentCall.h"
#include "engine/ui/PointerDownHandler.h"

namespace engine {

/// Calls the operations a scene bound to it when its UI element is pressed (a tap-anywhere
/// overlay: put a full-screen image and this on it, and bind the overlay's handler).
class PointerDownTrigger : public Component, public PointerDownHandler {
public:
    std::vector<PersistentCall> onPointerDown;

    void OnPointerDown(const PointerEvent&) override { InvokeAll(onPointerDown); }

    template <class V> static void Fields(V& v) { v("onPointerDown", &PointerDownTrigger::onPointerDown); }
};

}  // namespace engine
