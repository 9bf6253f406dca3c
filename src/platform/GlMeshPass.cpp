#include "platform/GlMeshPass.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/GlCoverage.h"

namespace platform::gl {
namespace {

// Lighting is worked out per vertex: the fragments (most of a software renderer's pixel
// time) only blend interpolated colours. With flat normals on the low-poly props the faces
// look exactly as they would per pixel; curved parts shade smoothly; the highlight is soft.
// TEXTURED adds the main texture per fragment. FLAT is for untextured faceted meshes
// (GpuMesh::faceted) without a highlight that could show: a face's three corners compute
// the same colour, which is then used without interpolating anything. llvmpipe pays per
// fragment for perspective-correct interpolation as soon as there is one interpolated value,
// and the ground, which fills the screen, is such a mesh.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec2 iParams;  // gloss, unlit
uniform mat4 uViewProj;
uniform vec4 uTexST;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
#ifdef FLAT
flat out vec4 vColor;
#else
out vec4 vColor;
out vec3 vSpecular;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    gl_Position = uViewProj * world;
    vec4 base = iColor * aColor;
#ifdef TEXTURED
    vUv = aUv * uTexST.xy + uTexST.zw;
#endif
    if (iParams.y > 0.5) {
        vColor = base;
#ifndef FLAT
        vSpecular = vec3(0.0);
#endif
        return;
    }
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    float ndl = dot(n, uToLight);
    // Slightly wrapped diffuse: shaded sides keep some shape instead of going flat.
    float diffuse = clamp((ndl + 0.15) / 1.15, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(uToLight + normalize(uCameraPos - world.xyz));
    float s = max(dot(n, h), 0.0);
    s *= s; s *= s; s *= s; s *= s;  // s^16
    float gloss = iParams.x;
    float specular = ndl > 0.0 ? s * gloss * gloss * 0.35 : 0.0;
    vColor = vec4(base.rgb * (ambient + uLightColor * diffuse), base.a);
#ifndef FLAT
    vSpecular = uLightColor * specular;
#endif
}
)";

const char* kFragment = R"(
#ifdef FLAT
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
#else
in vec4 vColor;
in vec3 vSpecular;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 c = vColor * texture(uTex, vUv);
#else
    vec4 c = vColor;
#endif
    fragColor = vec4(c.rgb + vSpecular, c.a);
}
#endif
)";

constexpr GLuint kFirstInstanceAttribute = 4;

}  // namespace

GlMeshPass::GlMeshPass() {
    for (Shader* s : {&plain_, &textured_, &flat_}) {
        const char* define = s == &textured_ ? "#define TEXTURED\n" : (s == &flat_ ? "#define FLAT\n" : "");
        const std::string prelude = std::string("#version 330 core\n") + define;
        s->program = std::make_unique<GlProgram>(s == &textured_ ? "mesh (textured)" : (s == &flat_ ? "mesh (flat)" : "mesh"),
                                                 (prelude + kVertex).c_str(), (prelude + kFragment).c_str());
        const GlProgram& p = *s->program;
        s->viewProj = p.Uniform("uViewProj");
        s->texST = p.Uniform("uTexST");
        s->toLight = p.Uniform("uToLight");
        s->lightColor = p.Uniform("uLightColor");
        s->ambientSky = p.Uniform("uAmbientSky");
        s->ambientGround = p.Uniform("uAmbientGround");
        s->cameraPos = p.Uniform("uCameraPos");
        glUseProgram(p.id());
        glUniform1i(p.Uniform("uTex"), 0);
    }
    glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kRingInstances * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    opaque_.reserve(1024);
    groupOf_.reserve(1024);
    groups_.reserve(128);
    staging_.reserve(1024);
}

GlMeshPass::~GlMeshPass() { glDeleteBuffers(1, &instanceVbo_); }

void GlMeshPass::Begin(const Mat4& viewProjection, core::Vec3 cameraPosition, const Lighting& lighting) {
    viewProjection_ = viewProjection;
    cameraPosition_ = cameraPosition;
    lighting_ = lighting;
    plain_.cameraSet = textured_.cameraSet = flat_.cameraSet = false;
    // The highlight's peak is gloss^2 x 0.35 x the light's colour (see kVertex).
    const float light = lighting.intensity * std::max({lighting.color.r, lighting.color.g, lighting.color.b});
    faintGloss2_ = light > 0.0f ? 1.0f / (255.0f * 0.35f * light) : 1.0f;
    opaque_.clear();
    frontFace_ = GL_CW;  // the caller set it for the pass
}

void GlMeshPass::AddOpaque(const MeshDraw& draw) { opaque_.push_back(draw); }

bool GlMeshPass::Flat(const MeshDraw& d) const {
    return d.texture == 0 && d.mesh->faceted && (d.unlit || d.gloss * d.gloss < faintGloss2_);
}

bool GlMeshPass::SameGroup(const Group& g, const MeshDraw& d, bool mirrored, bool flat) {
    return g.mesh == d.mesh && g.texture == d.texture && g.mirrored == mirrored && g.flat == flat &&
           (d.texture == 0 || std::memcmp(g.texST, d.texST, sizeof g.texST) == 0);
}

void GlMeshPass::Fill(Instance& out, const MeshDraw& d) {
    std::memcpy(out.model, d.world->m, sizeof out.model);
    NormalMatrix(*d.world, out.normal);
    out.color[0] = d.color.r;
    out.color[1] = d.color.g;
    out.color[2] = d.color.b;
    out.color[3] = d.color.a;
    out.params[0] = d.gloss;
    out.params[1] = d.unlit ? 1.0f : 0.0f;
}

void GlMeshPass::DrawOpaque() {
    if (opaque_.empty()) return;
    // Groups in the order their first (nearest) member came.
    groups_.clear();
    groupOf_.clear();
    int last = -1;
    for (const MeshDraw& d : opaque_) {
        const bool mirrored = d.world->Determinant3() < 0.0f;
        const bool flat = Flat(d);
        int g = last >= 0 && SameGroup(groups_[static_cast<std::size_t>(last)], d, mirrored, flat) ? last : -1;
        for (std::size_t i = 0; g < 0 && i < groups_.size(); ++i) {
            if (SameGroup(groups_[i], d, mirrored, flat)) g = static_cast<int>(i);
        }
        if (g < 0) {
            groups_.push_back(
                {d.mesh, d.texture, {d.texST[0], d.texST[1], d.texST[2], d.texST[3]}, mirrored, flat, 0, 0});
            g = static_cast<int>(groups_.size()) - 1;
        }
        ++groups_[static_cast<std::size_t>(g)].count;
        groupOf_.push_back(g);
        last = g;
    }
    std::size_t next = 0;
    for (Group& g : groups_) {
        g.first = next;
        next += g.count;
        g.count = 0;  // refilled below as a cursor
    }
    staging_.resize(opaque_.size());
    for (std::size_t i = 0; i < opaque_.size(); ++i) {
        Group& g = groups_[static_cast<std::size_t>(groupOf_[i])];
        Fill(staging_[g.first + g.count++], opaque_[i]);
    }
    const std::size_t base = Upload(staging_.data(), staging_.size());
    for (const Group& g : groups_) Draw(*g.mesh, g.texture, g.texST, g.mirrored, g.flat, base + g.first, g.count);
    opaque_.clear();
}

void GlMeshPass::DrawOne(const MeshDraw& draw) {
    Instance one;
    Fill(one, draw);
    const std::size_t at = Upload(&one, 1);
    Draw(*draw.mesh, draw.texture, draw.texST, draw.world->Determinant3() < 0.0f, Flat(draw), at, 1);
}

bool GlMeshPass::DrawFillingBox(const MeshDraw& draw, core::Vec3 viewForward) {
    const GpuMesh& mesh = *draw.mesh;
    if (!mesh.closedBox || !Flat(draw)) return false;
    const int f = EntryFace(*draw.world, mesh.bounds, cameraPosition_, viewForward);
    if (f < 0) return false;
    const GpuMesh::Face& face = mesh.faces[static_cast<std::size_t>(f)];
    if (!face.uniform) return false;
    const core::Rgba c = FlatColor(draw, face);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    Instance one;
    Fill(one, draw);
    const std::size_t at = Upload(&one, 1);
    const bool mirrored = draw.world->Determinant3() < 0.0f;
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    Draw(mesh, 0, draw.texST, mirrored, true, at, 1, face.first, face.count);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLsizei end = face.first + face.count;
    if (face.first > 0) Draw(mesh, 0, draw.texST, mirrored, true, at, 1, 0, face.first);
    if (end < mesh.count) Draw(mesh, 0, draw.texST, mirrored, true, at, 1, end, mesh.count - end);
    return true;
}

core::Rgba GlMeshPass::FlatColor(const MeshDraw& d, const GpuMesh::Face& face) const {
    const core::Rgba base{d.color.r * (static_cast<float>(face.color[0]) / 255.0f),
                          d.color.g * (static_cast<float>(face.color[1]) / 255.0f),
                          d.color.b * (static_cast<float>(face.color[2]) / 255.0f),
                          d.color.a * (static_cast<float>(face.color[3]) / 255.0f)};
    if (d.unlit) return base;
    float m[9];
    NormalMatrix(*d.world, m);
    const float* a = face.normal;
    const core::Vec3 n = core::Vec3{m[0] * a[0] + m[3] * a[1] + m[6] * a[2], m[1] * a[0] + m[4] * a[1] + m[7] * a[2],
                                    m[2] * a[0] + m[5] * a[1] + m[8] * a[2]}
                             .Normalized();
    const core::Vec3 toLight = (-lighting_.direction).Normalized();
    const float diffuse = std::clamp((core::Vec3::Dot(n, toLight) + 0.15f) / 1.15f, 0.0f, 1.0f);
    const float t = n.y * 0.5f + 0.5f;
    const float li = lighting_.intensity;
    auto lit = [&](float ground, float sky, float light) {
        return ground * (1.0f - t) + sky * t + light * li * diffuse;
    };
    return {base.r * lit(lighting_.ambientGround.r, lighting_.ambientSky.r, lighting_.color.r),
            base.g * lit(lighting_.ambientGround.g, lighting_.ambientSky.g, lighting_.color.g),
            base.b * lit(lighting_.ambientGround.b, lighting_.ambientSky.b, lighting_.color.b), base.a};
}

std::size_t GlMeshPass::Upload(const Instance* data, std::size_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (count > kRingInstances) {  // more than the ring holds: a buffer of its own size, once
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Instance)), data, GL_STREAM_DRAW);
        ringOffset_ = kRingInstances;  // the next upload orphans it again
        return 0;
    }
    if (ringOffset_ + count > kRingInstances) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kRingInstances * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
        ringOffset_ = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(ringOffset_ * sizeof(Instance)),
                    static_cast<GLsizeiptr>(count * sizeof(Instance)), data);
    const std::size_t at = ringOffset_;
    ringOffset_ += count;
    return at;
}

void GlMeshPass::UseShader(Shader& s) {
    glUseProgram(s.program->id());
    if (s.cameraSet) return;
    const core::Vec3 toLight = (-lighting_.direction).Normalized();
    const float li = lighting_.intensity;
    glUniformMatrix4fv(s.viewProj, 1, GL_FALSE, viewProjection_.m);
    glUniform3f(s.toLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(s.lightColor, lighting_.color.r * li, lighting_.color.g * li, lighting_.color.b * li);
    glUniform3f(s.ambientSky, lighting_.ambientSky.r, lighting_.ambientSky.g, lighting_.ambientSky.b);
    glUniform3f(s.ambientGround, lighting_.ambientGround.r, lighting_.ambientGround.g, lighting_.ambientGround.b);
    glUniform3f(s.cameraPos, cameraPosition_.x, cameraPosition_.y, cameraPosition_.z);
    s.cameraSet = true;
}

void GlMeshPass::Draw(const GpuMesh& mesh, GLuint texture, const float texST[4], bool mirrored, bool flat,
                      std::size_t firstInstance, std::size_t count, GLsizei first, GLsizei elements) {
    Shader& s = flat ? flat_ : (texture != 0 ? textured_ : plain_);
    UseShader(s);
    if (texture != 0) {
        glUniform4fv(s.texST, 1, texST);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    // A mirroring transform turns clockwise triangles anticlockwise.
    const GLint face = mirrored ? GL_CCW : GL_CW;
    if (face != frontFace_) {
        glFrontFace(face);
        frontFace_ = face;
    }
    glBindVertexArray(mesh.vao);
    // GL 3.3 has no base instance: point the instance attributes at this group's first one.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = firstInstance * sizeof(Instance);
    auto attribute = [&](GLuint location, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offset));
    };
    for (GLuint c = 0; c < 4; ++c) attribute(kFirstInstanceAttribute + c, 4, offsetof(Instance, model) + c * 16);
    for (GLuint c = 0; c < 3; ++c) attribute(kFirstInstanceAttribute + 4 + c, 3, offsetof(Instance, normal) + c * 12);
    attribute(kFirstInstanceAttribute + 7, 4, offsetof(Instance, color));
    attribute(kFirstInstanceAttribute + 8, 2, offsetof(Instance, params));
    const auto n = static_cast<GLsizei>(count);
    const GLsizei drawn = elements < 0 ? mesh.count : elements;
    if (mesh.ebo != 0) {
        const auto offset = static_cast<std::size_t>(first) * sizeof(std::uint32_t);
        glDrawElementsInstanced(GL_TRIANGLES, drawn, GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset), n);
    } else {
        glDrawArraysInstanced(GL_TRIANGLES, first, drawn, n);
    }
    ++drawCalls_;
    instances_ += static_cast<int>(count);
}

}  // namespace platform::gl
