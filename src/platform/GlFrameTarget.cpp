/*
 * Draws a frame either straight into the window's framebuffer or into an offscreen colour and
 * depth pair that is copied to the window afterwards. The sample count settled at construction
 * picks the path. Bind comes before drawing and builds the offscreen pair when it is missing or
 * has another size; Present follows drawing, and Read fetches the pixels of whichever framebuffer
 * was drawn into. Construction and destruction call GL too, so both need the context current.
 */
#include "platform/GlFrameTarget.h"

#include <algorithm>
#include <stdexcept>

namespace platform::gl {

GlFrameTarget::GlFrameTarget(int samples) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    requested_ = std::clamp(samples, 0, static_cast<int>(maxSamples));
    // One sample smooths nothing, so it takes the direct path and saves the copy.
    if (requested_ == 1) requested_ = 0;
}

GlFrameTarget::~GlFrameTarget() { Release(); }

// Names are zeroed after deletion, so a second call does nothing and Bind sees that it must build
// again. The resolve pair goes too, since it has the old target's size.
void GlFrameTarget::Release() {
    if (fbo_ != 0) glDeleteFramebuffers(1, &fbo_);
    if (color_ != 0) glDeleteRenderbuffers(1, &color_);
    if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
    if (resolveFbo_ != 0) glDeleteFramebuffers(1, &resolveFbo_);
    if (resolveColor_ != 0) glDeleteRenderbuffers(1, &resolveColor_);
    fbo_ = color_ = depth_ = resolveFbo_ = resolveColor_ = 0;
}

void GlFrameTarget::Build() {
    Release();
    // Multisampled first; a driver that refuses the combination gets a single-sampled target.
    for (int samples : {requested_, 0}) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        // Colour and depth need the same sample count for the framebuffer to be complete; a count
        // of 0 gives single-sampled storage.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            samples_ = samples;
            return;
        }
        Release();
        // With requested_ at 4 the passes try 4, then 0; after a failure at 0 nothing simpler is
        // left.
        if (samples == 0) break;
    }
    throw std::runtime_error("the GL refuses an RGBA8 + 24-bit depth framebuffer");
}

void GlFrameTarget::Bind(int width, int height) {
    if (requested_ == 0) {
        width_ = width;
        height_ = height;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
        return;
    }
    if (fbo_ == 0 || width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        Build();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void GlFrameTarget::Present() {
    if (fbo_ == 0) return;  // drawn in place
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Resolving samples requires source and destination rectangles of the same size, so this blit
    // cannot also scale.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlFrameTarget::Read(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    width = width_;
    height = height_;
    rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    GLuint source = fbo_;  // 0: the window's framebuffer, its back buffer
    // glReadPixels cannot read a multisampled framebuffer, so the samples are first resolved into
    // a plain copy, made on the first such read and kept until Release.
    if (samples_ > 0) {
        if (resolveFbo_ == 0) {
            glGenFramebuffers(1, &resolveFbo_);
            glGenRenderbuffers(1, &resolveColor_);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = resolveFbo_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    if (source == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace platform::gl
