#pragma once

// Internal to the renderer: the screen canvases, drawn over every camera's picture.

#include <epoxy/gl.h>

#include "platform/FontAtlas.h"
#include "platform/GlQuadBatch.h"
#include "platform/GlTextureCache.h"

namespace engine {
struct DrawList;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace platform::gl {

/// The images (sprite, colour, fill amount, preserved aspect) and texts of the draw list's
/// canvases, in their order, in screen pixels, blended, without depth test or culling.
class GlCanvasPass {
public:
    GlCanvasPass(GlQuadBatch& quads, GlTextureCache& textures, const FontAtlas& font, GLuint fontTexture);

    /// Draws the canvases of `list` on a target of `width` x `height` pixels; returns the UI
    /// elements drawn. Leaves blending off and the depth test on.
    int Draw(const engine::DrawList& list, float width, float height);

private:
    void DrawImage(const engine::Image& image, const engine::RectTransform& rt);
    void DrawText(const engine::Text& text, const engine::RectTransform& rt);

    GlQuadBatch* quads_;
    GlTextureCache* textures_;
    const FontAtlas* font_;
    GLuint fontTexture_;
};

}  // namespace platform::gl
