#pragma once

// Internal to the renderer: the sky behind a camera that clears to it.

#include <epoxy/gl.h>

#include <memory>

#include "core/Quat.h"
#include "core/Rgba.h"
#include "platform/GlProgram.h"

namespace platform::gl {

/// What the sky material asks for (read by the renderer from its properties).
struct SkyLook {
    core::Rgba top{0.33f, 0.60f, 0.95f, 1.0f};     ///< straight up
    core::Rgba horizon{0.84f, 0.93f, 1.0f, 1.0f};  ///< at the horizon
    core::Rgba bottom{0.60f, 0.70f, 0.80f, 1.0f};  ///< straight down
    core::Rgba tint = core::Rgba::White();
    float exposure = 1.0f;
    float rotationDegrees = 0.0f;  ///< about the vertical
    GLuint texture = 0;            ///< an equirectangular picture replacing the gradient; 0 none
};

/// The screen at the far plane, drawn after the opaque meshes with the depth test on, so only
/// the pixels they left uncovered are shaded: the gradient, a loose band of clouds and the
/// sun's glow (both turning with the rotation, so it shows), or an equirectangular texture.
class GlSkyPass {
public:
    GlSkyPass();
    ~GlSkyPass();
    GlSkyPass(const GlSkyPass&) = delete;
    GlSkyPass& operator=(const GlSkyPass&) = delete;

    /// Draws for a camera of this rotation, tan(vertical fov / 2) and aspect (width / height).
    /// Leaves depth writes on and face culling off.
    void Draw(core::Quat cameraRotation, float tanHalfFov, float aspect, const SkyLook& look);

private:
    std::unique_ptr<GlProgram> program_;
    GLint cameraRot_ = -1, tanHalf_ = -1, top_ = -1, horizon_ = -1, bottom_ = -1, tint_ = -1, rotation_ = -1,
          sun_ = -1, hasTexture_ = -1;
    GLuint vao_ = 0, vbo_ = 0;
    GLuint white_ = 0;
};

}  // namespace platform::gl
