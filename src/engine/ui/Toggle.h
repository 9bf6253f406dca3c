#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/PersistentCall.h"
#include "engine/ui/PointerDownHandler.h"

namespace engine {

class Graphic;

/// An on/off switch. A press flips it; every change of the flag (by a press or by SetIsOn)
/// calls the bound operations with the new value (operations with a bool receive it).
/// `graphic` (the check mark) is enabled exactly while the toggle is on.
class Toggle : public Component, public PointerDownHandler {
public:
    bool interactable = true;
    Graphic* graphic = nullptr;
    std::vector<PersistentCall> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Changes the flag; calls onValueChanged only when it really changes.
    void SetIsOn(bool on);
    /// Changes the flag without calling anything.
    void SetIsOnWithoutNotify(bool on);

    void OnPointerDown(const PointerEvent&) override {
        if (interactable) SetIsOn(!isOn_);
    }

    template <class V> static void Fields(V& v) {
        v("isOn", &Toggle::isOn_);
        v("interactable", &Toggle::interactable);
        v("graphic", &Toggle::graphic);
        v("onValueChanged", &Toggle::onValueChanged);
    }

private:
    friend struct LifeCycle;
    void Awake() { ShowState(); }
    void ShowState();

    bool isOn_ = false;
};

}  // namespace engine
