#pragma once

#include "core/Rgba.h"
#include "engine/Component.h"

namespace engine {

/// Base of the UI elements that draw something (Image, Text): a colour tint and whether the
/// element catches pointer presses. Needs a RectTransform on the same object to be drawn or hit.
class Graphic : public Component {
public:
    core::Rgba color() const { return color_; }
    void SetColor(core::Rgba c) { color_ = c; }

    /// Whether the UI hit test can stop on this element.
    bool raycastTarget = true;

protected:
    Graphic() = default;
    template <class V> static void BaseFields(V& v) {
        v("color", &Graphic::color_);
        v("raycastTarget", &Graphic::raycastTarget);
    }

    core::Rgba color_ = core::Rgba::White();
};

}  // namespace engine
