#pragma once

#include "core/Vec3.h"
#include "engine/Component.h"

namespace arena {

/// Bobs its object up and down about its starting height on the physics clock; only the
/// height is driven, so whatever moves it sideways keeps doing so.
class FloatingItem : public engine::Component {
public:
    float m_floatingAmplitude = 1.0f;  ///< world units
    float m_floatingSpeed = 2.0f;      ///< radians per second
    core::Vec3 initPos{};

    void Start();
    void FixedUpdate();

    template <class V> static void Fields(V& v) {
        v("m_floatingAmplitude", &FloatingItem::m_floatingAmplitude);
        v("m_floatingSpeed", &FloatingItem::m_floatingSpeed);
    }
};

}  // namespace arena
