#pragma once

#include <memory>

#include "core/Rgba.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

/// Draws a sprite as a flat quad in the 3D scene, in the object's x-y plane, tinted by `color`.
/// Its size in world units is the sprite's size in pixels / pixelsPerUnit, times the object's scale.
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() : Renderer(RendererKind::Sprite) {}

    std::shared_ptr<Sprite> sprite;
    core::Rgba color = core::Rgba::White();
    bool flipX = false;
    bool flipY = false;

    template <class V> static void Fields(V& v) {
        BaseFields(v);
        v("sprite", &SpriteRenderer::sprite);
        v("color", &SpriteRenderer::color);
        v("flipX", &SpriteRenderer::flipX);
        v("flipY", &SpriteRenderer::flipY);
    }
};

}  // namespace engine
