/*
 * Computes the height afresh from the fixed clock each physics step instead of adding small moves,
 * so no drift builds up.
 */
#include "world/FloatingItem.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"

namespace arena {

void FloatingItem::Start() { initPos = transform().position(); }

void FloatingItem::FixedUpdate() {
    const core::Vec3 p = transform().position();
    const float y = initPos.y + m_floatingAmplitude * std::sin(m_floatingSpeed * engine::Time::fixedTime());
    transform().SetPosition({p.x, y, p.z});
}

}  // namespace arena
