#include "platform/GlQuadBatch.h"

#include <cstddef>

namespace platform::gl {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uShade;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uShade == 0) {
        c *= texture(uTex, vUv);
    } else if (uShade == 1) {
        // Distance field: 0.5 on the outline; about one pixel of smoothing at any size.
        float d = texture(uTex, vUv).r;
        float w = max(fwidth(d) * 0.7, 1e-4);
        c.a *= smoothstep(0.5 - w, 0.5 + w, d);
    } else if (uShade == 2) {
        vec2 p = vUv * 2.0 - 1.0;
        float r = length(p);
        c.a *= clamp((1.0 - r) * 4.0, 0.0, 1.0) * (1.0 - 0.35 * r * r);
    } else {
        vec2 p = vUv * 2.0 - 1.0;
        float r2 = dot(p, p);
        float k = clamp(1.0 - r2, 0.0, 1.0);
        c.a *= k * k;
    }
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

std::uint8_t ToByte(float v) {
    const float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

}  // namespace

GlQuadBatch::GlQuadBatch() {
    program_ = std::make_unique<GlProgram>("quads", kVertex, kFragment);
    viewProjLoc_ = program_->Uniform("uViewProj");
    shadeLoc_ = program_->Uniform("uShade");
    glUseProgram(program_->id());
    glUniform1i(program_->Uniform("uTex"), 0);

    vertices_.reserve(static_cast<std::size_t>(kMaxQuads) * 4);
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<std::size_t>(kMaxQuads) * 6);
    for (std::uint32_t q = 0; q < static_cast<std::uint32_t>(kMaxQuads); ++q) {
        const std::uint32_t b = q * 4;
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuads * 4 * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

GlQuadBatch::~GlQuadBatch() {
    glDeleteBuffers(1, &ebo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GlQuadBatch::SetViewProjection(const Mat4& viewProjection) {
    Flush();
    viewProjection_ = viewProjection;
}

void GlQuadBatch::SetState(QuadShade shade, GLuint texture) {
    if (shade == shade_ && texture == texture_) return;
    Flush();
    shade_ = shade;
    texture_ = texture;
}

void GlQuadBatch::Quad(core::Vec3 p0, core::Vec3 p1, core::Vec3 p2, core::Vec3 p3, Uv t0, Uv t1, Uv t2, Uv t3,
                       core::Rgba color) {
    if (vertices_.size() + 4 > static_cast<std::size_t>(kMaxQuads) * 4) Flush();
    const std::uint8_t c[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    auto put = [&](core::Vec3 p, Uv t) { vertices_.push_back({p.x, p.y, p.z, t.u, t.v, {c[0], c[1], c[2], c[3]}}); };
    put(p0, t0);
    put(p1, t1);
    put(p2, t2);
    put(p3, t3);
}

void GlQuadBatch::Flush() {
    if (vertices_.empty()) return;
    glUseProgram(program_->id());
    glUniformMatrix4fv(viewProjLoc_, 1, GL_FALSE, viewProjection_.m);
    glUniform1i(shadeLoc_, static_cast<int>(shade_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Append behind the previous batches of the frame (no wait on their draws); orphan the
    // storage only when it is full, so the driver allocates once in a while, not per batch.
    const std::size_t count = vertices_.size();
    if (ringOffset_ + count > static_cast<std::size_t>(kMaxQuads) * 4) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuads * 4 * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
        ringOffset_ = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(ringOffset_ * sizeof(Vertex)),
                    static_cast<GLsizeiptr>(count * sizeof(Vertex)), vertices_.data());
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(count / 4 * 6), GL_UNSIGNED_INT, nullptr,
                             static_cast<GLint>(ringOffset_));
    ringOffset_ += count;
    ++drawCalls_;
    vertices_.clear();
}

}  // namespace platform::gl
