#pragma once

// Internal to the renderer: quads streamed to the GPU in batches (sprites, text, particles,
// blob shadows, UI images), flushed when the texture or the way they are shaded changes.

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Rgba.h"
#include "core/Vec3.h"
#include "platform/GlMath.h"
#include "platform/GlProgram.h"

namespace platform::gl {

enum class QuadShade : int {
    Texture = 0,  ///< colour x texture
    Text = 1,     ///< colour, alpha from the font atlas's distance field
    Disc = 2,     ///< colour in a soft-edged round disc (particles)
    Blob = 3,     ///< colour fading from the centre (blob shadows)
};

class GlQuadBatch {
public:
    GlQuadBatch();
    ~GlQuadBatch();
    GlQuadBatch(const GlQuadBatch&) = delete;
    GlQuadBatch& operator=(const GlQuadBatch&) = delete;

    /// The matrix for the quads that follow (flushes the ones before).
    void SetViewProjection(const Mat4& viewProjection);
    /// Flushes when the shade or texture differs from the current one.
    void SetState(QuadShade shade, GLuint texture);
    /// One quad; corners in order around it, with their texture coordinates.
    void Quad(core::Vec3 p0, core::Vec3 p1, core::Vec3 p2, core::Vec3 p3, float u0, float v0, float u1, float v1,
              core::Rgba color) {
        Quad(p0, p1, p2, p3, {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, color);
    }
    struct Uv {
        float u, v;
    };
    void Quad(core::Vec3 p0, core::Vec3 p1, core::Vec3 p2, core::Vec3 p3, Uv t0, Uv t1, Uv t2, Uv t3, core::Rgba color);
    /// Draws what is queued with the GL state of the moment (blending, depth).
    void Flush();
    bool empty() const { return vertices_.empty(); }
    int drawCalls() const { return drawCalls_; }
    void ResetStats() { drawCalls_ = 0; }

private:
    struct Vertex {
        float x, y, z;
        float u, v;
        std::uint8_t color[4];
    };
    static constexpr int kMaxQuads = 16384;

    std::unique_ptr<GlProgram> program_;
    GLint viewProjLoc_ = -1;
    GLint shadeLoc_ = -1;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ebo_ = 0;
    std::vector<Vertex> vertices_;
    Mat4 viewProjection_{};
    QuadShade shade_ = QuadShade::Texture;
    GLuint texture_ = 0;
    int drawCalls_ = 0;
    std::size_t ringOffset_ = 0;  // vertices of the stream buffer in use since it was last orphaned
};

}  // namespace platform::gl
