#include "platform/GlNotice.h"

#include <algorithm>

#include "core/Notice.h"
#include "platform/FontAtlas.h"
#include "platform/GlQuadBatch.h"

namespace platform {

bool GlNotice::Idle() const { return framesLeft_ <= 0 && core::Notice::Serial() == serial_; }

void GlNotice::Draw(gl::GlQuadBatch& quads, const FontAtlas& font, GLuint fontTexture, GLuint white, float width,
                    float height) {
    shown_ = false;
    if (const std::uint64_t serial = core::Notice::Serial(); serial != serial_) {
        serial_ = serial;
        text_ = core::Notice::Text();
        if (text_.size() > kMaxChars) {
            std::size_t cut = kMaxChars;
            while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
            text_.resize(cut);
            text_ += "...";
        }
        framesLeft_ = text_.empty() ? 0 : kShowFrames;
    }
    if (framesLeft_ <= 0) return;
    --framesLeft_;
    shown_ = true;

    const float em = std::max(14.0f, height * 0.022f);
    const float margin = em * 0.8f;
    const float band = std::min(height * 0.5f, em * 1.25f * 5.0f + 2.0f * margin);  // room for five lines
    const float top = height, bottom = height - band;
    quads.SetState(gl::QuadShade::Texture, white);
    quads.Quad({0.0f, bottom, 0.0f}, {width, bottom, 0.0f}, {width, top, 0.0f}, {0.0f, top, 0.0f}, 0.0f, 0.0f, 1.0f,
               1.0f, core::Rgba{0.55f, 0.05f, 0.05f, 0.88f});

    TextBox box;
    box.em = em;
    box.lineAdvance = em * font.lineHeight(FontAtlas::kRegular);
    box.x = margin;
    box.y = bottom + margin;
    box.width = width - 2.0f * margin;
    box.height = band - 2.0f * margin;
    box.wrap = true;
    box.anchorX = 0.0f;
    box.anchorY = 1.0f;
    box.alignX = 0.0f;
    quads.SetState(gl::QuadShade::Text, fontTexture);
    font.Layout(FontAtlas::kRegular, text_, box, [&](const FontAtlas::Glyph& g, float x, float y) {
        const float x0 = x + g.x0 * em, x1 = x + g.x1 * em;
        const float y0 = y + g.y0 * em, y1 = y + g.y1 * em;
        quads.Quad({x0, y0, 0.0f}, {x1, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y1, 0.0f}, {g.u0, g.v1}, {g.u1, g.v1},
                   {g.u1, g.v0}, {g.u0, g.v0}, core::Rgba{1.0f, 1.0f, 1.0f, 1.0f});
    });
}

}  // namespace platform
