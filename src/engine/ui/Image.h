#pragma once

#include <algorithm>
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// A UI image: a sprite (or a plain rectangle without one) tinted by the colour.
///
/// Filled images show only part of themselves: `fillAmount` 0 shows nothing, 1 all of it,
/// growing from the `fillOrigin` side (horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top).
/// The fill amount is clamped to 0..1 when set, so a progress over 100% shows full.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool preserveAspect = false;

    float fillAmount() const { return std::clamp(fillAmount_, 0.0f, 1.0f); }
    void SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

    template <class V> static void Fields(V& v) {
        BaseFields(v);
        v("sprite", &Image::sprite);
        v("imageType", &Image::type);  // "type" names the component class in scene files
        v("fillMethod", &Image::fillMethod);
        v("fillOrigin", &Image::fillOrigin);
        v("fillAmount", &Image::fillAmount_);
        v("preserveAspect", &Image::preserveAspect);
    }

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
