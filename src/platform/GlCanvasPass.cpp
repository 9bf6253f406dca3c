/*
 * Walks a draw list's canvases in order and turns each image or text into textured quads, mapping
 * local corners through the element's transform to the screen. Draw sets the GL state and
 * projection first, and the two helpers then choose shading and texture before adding quads to the
 * shared batch. The batch is flushed before the state is put back.
 */
#include "platform/GlCanvasPass.h"

#include <string>

#include "engine/Texture.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/GlMath.h"

namespace platform::gl {

using core::Rgba;
using core::Vec3;

namespace {

/// A UI element's local-to-screen mapping: p = origin + ex * x + ey * y (pixels).
struct Affine2 {
    Vec3 origin, ex, ey;
    Vec3 operator()(float x, float y) const { return origin + ex * x + ey * y; }
};

// Three transformed points define the map. An unrotated element at (100, 50) with scale 2 gives ex
// (2, 0) and ey (0, 2), so local (3, 4) lands on (106, 58).
Affine2 ElementAffine(const engine::Transform& t) {
    const Vec3 o = t.TransformPoint({0, 0, 0});
    Affine2 a{o, t.TransformPoint({1, 0, 0}) - o, t.TransformPoint({0, 1, 0}) - o};
    a.origin.z = a.ex.z = a.ey.z = 0.0f;  // screen canvases are flat
    return a;
}

}  // namespace

GlCanvasPass::GlCanvasPass(GlQuadBatch& quads, GlTextureCache& textures, const FontAtlas& font, GLuint fontTexture)
    : quads_(&quads), textures_(&textures), font_(&font), fontTexture_(fontTexture) {}

int GlCanvasPass::Draw(const engine::DrawList& list, float w, float h) {
    if (list.canvases.empty()) return 0;
    int drawn = 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // y-up pixels keep winding, but mirrored elements would not
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that coverage adds up: 0.5 over a target alpha of 0.5
    // gives 0.75, where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    quads_->SetViewProjection(gl::ScreenOrtho(w, h));
    for (const engine::CanvasPass& pass : list.canvases) {
        for (std::uint32_t i = pass.first; i < pass.first + pass.count; ++i) {
            const engine::Graphic* g = list.graphics[i];
            const auto* rt = g->GetComponent<engine::RectTransform>();
            // Elements skipped here are not counted, nor are graphics that are neither image nor
            // text. An empty text or an image filled to 0 still counts, although its helper adds
            // no quad.
            if (rt == nullptr || g->color().a <= 0.0f) continue;
            if (const auto* image = dynamic_cast<const engine::Image*>(g)) {
                DrawImage(*image, *rt);
            } else if (const auto* text = dynamic_cast<const engine::Text*>(g)) {
                DrawText(*text, *rt);
            } else {
                continue;
            }
            ++drawn;
        }
    }
    // Quads still waiting in the batch need blending on and the depth test off, so this comes
    // before the state changes.
    quads_->Flush();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    return drawn;
}

void GlCanvasPass::DrawImage(const engine::Image& image, const engine::RectTransform& rt) {
    const engine::Rect r = rt.rect();
    float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    GLuint tex = textures_->white();
    if (image.sprite && image.sprite->texture && image.sprite->texture->width > 0 &&
        image.sprite->texture->height > 0) {
        const engine::Sprite& sp = *image.sprite;
        const float tw = static_cast<float>(sp.texture->width), th = static_cast<float>(sp.texture->height);
        // A sprite without a positive width or height takes the texture's. At x 64 and width 32 in
        // a texture 256 wide, u runs from 0.25 to 0.375.
        const float sw = sp.width > 0.0f ? sp.width : tw, sh = sp.height > 0.0f ? sp.height : th;
        u0 = sp.x / tw;
        v0 = sp.y / th;
        u1 = (sp.x + sw) / tw;
        v1 = (sp.y + sh) / th;
        tex = textures_->Get(sp.texture);
        if (image.preserveAspect && sw > 0.0f && sh > 0.0f && r.width > 0.0f && r.height > 0.0f) {
            // Shrink one side to the sprite's aspect, keeping the pivot's point in place.
            const float spriteAspect = sw / sh;
            const core::Vec2 pivot = rt.pivot();
            // A square sprite in a 200 x 100 rectangle with pivot x 0.5 becomes 100 wide, from r.x
            // + 50 to r.x + 150.
            if (r.width / r.height > spriteAspect) {
                const float nw = r.height * spriteAspect;
                x0 = r.x + (r.width - nw) * pivot.x;
                x1 = x0 + nw;
            } else {
                const float nh = r.width / spriteAspect;
                y0 = r.y + (r.height - nh) * pivot.y;
                y1 = y0 + nh;
            }
        }
    }
    // Comes after the aspect step, so the fraction applies to the shrunk picture. Position and
    // texture coordinate are cut alike, which crops the picture instead of squeezing it: a fill of
    // 0.25 from origin 1 over x 0..200 keeps 150..200 and, for a whole texture, u 0.75..1.
    if (image.type == engine::Image::Type::Filled) {
        const float f = image.fillAmount();
        if (f <= 0.0f) return;
        if (image.fillMethod == engine::Image::FillMethod::Horizontal) {
            if (image.fillOrigin == 1) {
                x0 = x1 - (x1 - x0) * f;
                u0 = u1 - (u1 - u0) * f;
            } else {
                x1 = x0 + (x1 - x0) * f;
                u1 = u0 + (u1 - u0) * f;
            }
        } else {
            // Any method other than Horizontal fills vertically; with y up, origin 1 keeps the top
            // part.
            if (image.fillOrigin == 1) {
                y0 = y1 - (y1 - y0) * f;
                v0 = v1 - (v1 - v0) * f;
            } else {
                y1 = y0 + (y1 - y0) * f;
                v1 = v0 + (v1 - v0) * f;
            }
        }
    }
    const Affine2 a = ElementAffine(rt.transform());
    quads_->SetState(QuadShade::Texture, tex);
    quads_->Quad(a(x0, y0), a(x1, y0), a(x1, y1), a(x0, y1), u0, v0, u1, v1, image.color());
}

void GlCanvasPass::DrawText(const engine::Text& text, const engine::RectTransform& rt) {
    if (text.text().empty() || text.fontSize <= 0) return;
    // The atlas has no italic face, so Italic alone uses the regular one. A font name containing
    // "Bold", in that exact case, is enough to select bold.
    const bool bold = text.fontStyle == engine::Text::FontStyle::Bold ||
                      text.fontStyle == engine::Text::FontStyle::BoldAndItalic ||
                      text.font.find("Bold") != std::string::npos;
    const FontAtlas::Face face = bold ? FontAtlas::kBold : FontAtlas::kRegular;
    const engine::Rect r = rt.rect();
    TextBox box;
    box.em = static_cast<float>(text.fontSize);
    box.lineAdvance = box.em * font_->lineHeight(face) * text.lineSpacing;
    box.x = r.x;
    box.y = r.y;
    box.width = r.width;
    box.height = r.height;
    box.wrap = true;
    engine::AnchorFractions(text.alignment, box.anchorX, box.anchorY);
    // One fraction serves both steps: at 0.5 the block is centred in the rectangle and each line
    // is centred in the block.
    box.alignX = box.anchorX;
    const Affine2 a = ElementAffine(rt.transform());
    const Rgba color = text.color();
    quads_->SetState(QuadShade::Text, fontTexture_);
    font_->Layout(face, text.text(), box, [&](const FontAtlas::Glyph& g, float x, float y) {
        const float x0 = x + g.x0 * box.em, x1 = x + g.x1 * box.em;
        const float y0 = y + g.y0 * box.em, y1 = y + g.y1 * box.em;
        // Corners run from bottom left to bottom right, top right and top left. The bottom ones
        // take v1 because v0 is the glyph's top row in the atlas.
        quads_->Quad(a(x0, y0), a(x1, y0), a(x1, y1), a(x0, y1), {g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0},
                     color);
    });
}

}  // namespace platform::gl
