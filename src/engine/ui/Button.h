#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/PersistentCall.h"
#include "engine/ui/PointerDownHandler.h"

namespace engine {

/// A push button: a press on its element (or any element below it that has no handler of its
/// own) calls the bound operations in order, while the button is interactable.
class Button : public Component, public PointerDownHandler {
public:
    bool interactable = true;
    std::vector<PersistentCall> onClick;

    /// What a press does; callable from code and tests.
    void Press() {
        if (interactable) InvokeAll(onClick);
    }
    void OnPointerDown(const PointerEvent&) override { Press(); }

    template <class V> static void Fields(V& v) {
        v("interactable", &Button::interactable);
        v("onClick", &Button::onClick);
    }
};

}  // namespace engine
