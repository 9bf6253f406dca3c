#pragma once

// Internal to the renderer: the framebuffer a frame is drawn into (multisampled where the GL
// allows), kept until the next frame so the last frame can be read back at any time.

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace platform::gl {

class GlFrameTarget {
public:
    /// `samples` is lowered to GL_MAX_SAMPLES; 0 draws single-sampled.
    explicit GlFrameTarget(int samples);
    ~GlFrameTarget();
    GlFrameTarget(const GlFrameTarget&) = delete;
    GlFrameTarget& operator=(const GlFrameTarget&) = delete;

    /// Makes the target `width` x `height` (rebuilt only when the size changes) and binds it.
    void Bind(int width, int height);
    /// Copies (and resolves) the frame to the window's framebuffer.
    void Present();
    /// The frame, RGBA8, row 0 at the bottom.
    void Read(std::vector<std::uint8_t>& rgba, int& width, int& height);

    int samples() const { return samples_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void Build();
    void Release();

    int requested_ = 0;
    int samples_ = 0;
    int width_ = 0;
    int height_ = 0;
    GLuint fbo_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    GLuint resolveFbo_ = 0;  // single-sampled copy for reading back a multisampled frame
    GLuint resolveColor_ = 0;
};

}  // namespace platform::gl
