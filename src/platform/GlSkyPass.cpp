#include "platform/GlSkyPass.h"

#include <cmath>
#include <cstdint>

#include "core/Angles.h"
#include "platform/GlMath.h"

namespace platform::gl {
namespace {

// Two triangles over the screen at the far plane, the colour worked out per pixel. A software
// renderer pays for every triangle it bins and rasterises, hidden or not: a 16 x 28 grid with
// the colours per vertex cost about 2 ms of CPU a frame on llvmpipe where the ground covered
// the whole screen, two triangles next to nothing. The view direction is linear across the
// screen, so it interpolates exactly.
const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 aNdc;
uniform mat3 uCameraRot;
uniform vec2 uTanHalf;
out vec3 vDir;
void main() {
    gl_Position = vec4(aNdc, 1.0, 1.0);
    vDir = uCameraRot * vec3(aNdc * uTanHalf, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uTint;
uniform float uRotation;
uniform vec3 uSun;  // the sun's direction, turned with the sky
uniform float uHasTexture;
uniform sampler2D uTex;
out vec4 fragColor;
const float PI = 3.14159265;
void main() {
    vec3 dir = normalize(vDir);
    float e = clamp(dir.y, -1.0, 1.0);
    // Azimuth in the sky's own frame: the sky turns by _Rotation about the vertical.
    float az = atan(dir.x, dir.z) - uRotation;
    vec3 col;
    if (uHasTexture > 0.5) {
        col = texture(uTex, vec2(fract(az / (2.0 * PI) + 0.5), asin(e) / PI + 0.5)).rgb;
    } else {
        col = e >= 0.0 ? mix(uHorizon, uTop, pow(e, 0.55)) : mix(uHorizon, uBottom, pow(-e, 0.4));
        // A loose band of clouds above the horizon and the sun's glow, both turning with the sky.
        float band = smoothstep(0.02, 0.14, e) * (1.0 - smoothstep(0.22, 0.55, e));
        float n = 0.5 + 0.24 * sin(az * 3.0 + 1.3) + 0.18 * sin(az * 7.0 + 0.4 + 2.0 * sin(az * 2.0));
        col = mix(col, vec3(1.0), band * smoothstep(0.55, 0.8, n) * 0.6);
        float s = max(dot(dir, uSun), 0.0);
        col += vec3(1.0, 0.92, 0.75) * pow(s, 12.0) * 0.25;
    }
    fragColor = vec4(col * uTint, 1.0);
}
)";

}  // namespace

GlSkyPass::GlSkyPass() {
    program_ = std::make_unique<GlProgram>("sky", kSkyVertex, kSkyFragment);
    const GlProgram& p = *program_;
    cameraRot_ = p.Uniform("uCameraRot");
    tanHalf_ = p.Uniform("uTanHalf");
    top_ = p.Uniform("uTop");
    horizon_ = p.Uniform("uHorizon");
    bottom_ = p.Uniform("uBottom");
    tint_ = p.Uniform("uTint");
    rotation_ = p.Uniform("uRotation");
    sun_ = p.Uniform("uSun");
    hasTexture_ = p.Uniform("uHasTexture");
    glUseProgram(p.id());
    glUniform1i(p.Uniform("uTex"), 0);

    const std::uint32_t white = 0xffffffffu;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    const float corners[8] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

GlSkyPass::~GlSkyPass() {
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GlSkyPass::Draw(core::Quat cameraRotation, float tanHalfFov, float aspect, const SkyLook& look) {
    const Mat4 r = Trs({}, cameraRotation, core::Vec3::One());
    const float rot3[9] = {r.m[0], r.m[1], r.m[2], r.m[4], r.m[5], r.m[6], r.m[8], r.m[9], r.m[10]};
    const float e = look.exposure;
    // At the far plane (depth 1), behind everything drawn: only uncovered pixels pass.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_->id());
    glUniformMatrix3fv(cameraRot_, 1, GL_FALSE, rot3);
    glUniform2f(tanHalf_, tanHalfFov * aspect, tanHalfFov);
    glUniform3f(top_, look.top.r, look.top.g, look.top.b);
    glUniform3f(horizon_, look.horizon.r, look.horizon.g, look.horizon.b);
    glUniform3f(bottom_, look.bottom.r, look.bottom.g, look.bottom.b);
    glUniform3f(tint_, look.tint.r * e, look.tint.g * e, look.tint.b * e);
    const float rotation = look.rotationDegrees * core::kDegToRad;
    glUniform1f(rotation_, rotation);
    // The sun at azimuth 0.9 rad in the sky's own frame, a little above the horizon, turned
    // with the sky into the world's.
    const core::Vec3 sun = core::Vec3{std::sin(0.9f), 0.32f, std::cos(0.9f)}.Normalized();
    const float c = std::cos(rotation), sn = std::sin(rotation);
    glUniform3f(sun_, c * sun.x + sn * sun.z, sun.y, c * sun.z - sn * sun.x);
    glUniform1f(hasTexture_, look.texture != 0 ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, look.texture != 0 ? look.texture : white_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDepthMask(GL_TRUE);
}

}  // namespace platform::gl
