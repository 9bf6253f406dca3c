#pragma once

#include <memory>

#include "core/Vec2.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
struct Material;
}

namespace arena {

/// Scrolls the main texture of its object's renderer (its own material copy) by
/// `m_movementVector` texture widths and heights per second (water, a conveyor belt).
class TextureMover : public engine::Component {
public:
    core::Vec2 m_movementVector{};

    void Awake();
    void Update();

    const std::shared_ptr<engine::Material>& material() const { return m_mat; }

    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) { v("m_movementVector", &TextureMover::m_movementVector); }

private:
    std::shared_ptr<engine::Material> m_mat;
};

}  // namespace arena
