#pragma once

// Internal to the renderer: where a frame is drawn. Without antialiasing that is the window's
// own framebuffer (copying a frame into it costs a software renderer 3 ms of a 12 ms frame at
// 540 x 960); with it, a multisampled framebuffer resolved into the window's at the end.

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace platform::gl {

class GlFrameTarget {
public:
    /// `samples` is lowered to GL_MAX_SAMPLES; 0 draws straight into the window.
    explicit GlFrameTarget(int samples);
    ~GlFrameTarget();
    GlFrameTarget(const GlFrameTarget&) = delete;
    GlFrameTarget& operator=(const GlFrameTarget&) = delete;

    /// Makes the target `width` x `height` (rebuilt only when the size changes) and binds it.
    void Bind(int width, int height);
    /// Copies (and resolves) the frame to the window's framebuffer.
    void Present();
    /// The frame, RGBA8, row 0 at the bottom. Drawn straight into the window, the frame can be
    /// read until the window shows it (swaps buffers); the app reads before it swaps.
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
