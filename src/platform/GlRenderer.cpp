// The OpenGL renderer. Sections:
//   1. State: GL objects, caches, per-frame scratch lists
//   2. Frame: target, camera passes, present
//   3. Camera pass: clear, sorting, opaque, sky, shadows, transparent; stacked cameras
//   4. Drawables: meshes, sprites, 3D text, particles, blob shadows
//   5. Overlay: the notice over everything (the screen canvases are GlCanvasPass)
//   6. Read-back and screenshots
#include "platform/GlRenderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "core/Angles.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Texture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Presentation.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "platform/FontAtlas.h"
#include "platform/GlCanvasPass.h"
#include "platform/GlCoverage.h"
#include "platform/GlFrameTarget.h"
#include "platform/GlMath.h"
#include "platform/GlMeshCache.h"
#include "platform/GlMeshPass.h"
#include "platform/GlNotice.h"
#include "platform/GlProgram.h"
#include "platform/GlQuadBatch.h"
#include "platform/GlSkinnedMeshes.h"
#include "platform/GlSkyPass.h"
#include "platform/GlTextureCache.h"

namespace platform {

using core::Rgba;
using core::Vec3;
using gl::Mat4;
using gl::QuadShade;

namespace {

GlRenderer* gActive = nullptr;
constexpr int kSweepEveryFrames = 600;
// An opaque box that fills this many cells of the screen's grid (a quarter) or more: the
// ground, a road. Drawn first in its queue and flushed at once, so llvmpipe's rasteriser
// threads shade it while the main thread sets up the rest; they start only at a flush, and
// drawn in depth order the ground came late, half the frame was set-up with them idle.
constexpr int kLargeBoxCells = gl::ScreenCoverage::kColumns * gl::ScreenCoverage::kRows / 4;

bool ContainsAny(std::string_view s, std::initializer_list<std::string_view> parts) {
    for (std::string_view p : parts) {
        if (s.find(p) != std::string_view::npos) return true;
    }
    return false;
}

bool IsUnlitShader(std::string_view shader) {
    return ContainsAny(shader, {"Unlit", "Gradient", "VertexColor", "Vertex Color", "Sprites/", "UI/"});
}

// Every camera after the first clears only the depth: see DrawCameraStack.
bool StacksByDepth(const std::vector<engine::CameraPass>& cameras) {
    if (cameras.size() < 2) return false;
    return std::all_of(cameras.begin() + 1, cameras.end(),
                       [](const engine::CameraPass& c) { return c.clearFlags == engine::CameraClearFlags::Depth; });
}

Rgba FirstColor(const engine::Material& m, std::initializer_list<std::string_view> keys, Rgba fallback) {
    for (std::string_view k : keys) {
        if (k != engine::Material::kMainColor && m.HasColor(k)) return m.GetColor(k);
    }
    return fallback;
}

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

/// A blend factor as materials number them (0 zero, 1 one, 5 source alpha, 10 one minus
/// source alpha, and the rest of the usual list).
GLenum BlendFactor(int factor) {
    switch (factor) {
        case 0: return GL_ZERO;
        case 1: return GL_ONE;
        case 2: return GL_DST_COLOR;
        case 3: return GL_SRC_COLOR;
        case 4: return GL_ONE_MINUS_DST_COLOR;
        case 5: return GL_SRC_ALPHA;
        case 6: return GL_ONE_MINUS_SRC_COLOR;
        case 7: return GL_DST_ALPHA;
        case 8: return GL_ONE_MINUS_DST_ALPHA;
        case 9: return GL_SRC_ALPHA_SATURATE;
        case 10: return GL_ONE_MINUS_SRC_ALPHA;
        default: return GL_SRC_ALPHA;
    }
}

const engine::Material& DefaultMaterial() {
    static const engine::Material m;
    return m;
}

}  // namespace

// ---- 1. State ------------------------------------------------------------------------------

struct GlRenderer::State {
    RendererOptions options;
    Lighting lighting;
    RenderStats stats;

    std::unique_ptr<gl::GlMeshPass> meshPass;
    std::unique_ptr<gl::GlSkyPass> sky;
    std::unique_ptr<gl::GlCanvasPass> canvases;

    std::unique_ptr<gl::GlFrameTarget> target;
    std::unique_ptr<gl::GlMeshCache> meshes;
    std::unique_ptr<gl::GlSkinnedMeshes> skinned;
    std::unique_ptr<gl::GlTextureCache> textures;
    std::unique_ptr<gl::GlQuadBatch> quads;
    std::unique_ptr<FontAtlas> font;
    GLuint fontTexture = 0;
    GlNotice notice;  // failures the player must see, over everything

    engine::DrawList list;
    // One entry per item of the camera pass being drawn, and the order they are drawn in.
    struct Ref {
        const engine::DrawItem* item;
        const gl::GpuMesh* mesh;  // meshes only
        Mat4 world;
        float depth;  // along the camera's view axis
        int queue;
        bool transparent;
        int shadowRoot;    // index into `shadows`, or -1
        bool large;        // an opaque box filling much of the screen (kLargeBoxCells)
        bool fillsScreen;  // an opaque box that by itself covers every pixel
    };
    std::vector<Ref> refs;
    std::vector<std::uint32_t> order;
    struct Shadow {
        const engine::Transform* root;
        float minX, maxX, minZ, maxZ;
        bool any;
    };
    std::vector<Shadow> shadows;

    // Per camera pass.
    Mat4 viewProj;
    gl::ViewVolume view;
    Vec3 cameraPos;
    core::Quat cameraRot;
    // What the pass's opaque boxes leave open of the screen: its sky and the cameras stacked
    // behind it show only there (see GlCoverage.h).
    gl::ScreenCoverage coverage;
    gl::PixelRect open;
    std::vector<gl::PixelRect> shownIn;  // per stacked camera: what the cameras in front leave open
    // A stacked camera's pass as its opaque queues left it, for its sky and blended queues:
    // the lists are swapped in and out, not copied or collected again.
    struct KeptPass {
        std::vector<Ref> refs;
        std::vector<std::uint32_t> order;
        std::vector<Shadow> shadows;
        std::size_t firstBlended = 0;
        Mat4 viewProj;
        gl::ViewVolume view;
        Vec3 cameraPos;
        core::Quat cameraRot;
        gl::PixelRect open;
    };
    std::vector<KeptPass> kept;
    int frame = 0;
    bool nothingDrawn = false;     // since the frame's first clear: no draw, no scissor yet
    std::size_t firstBlended = 0;  // into `order`: where the pass's transparent queues start

    void DrawCameraPass(const engine::CameraPass& pass);
    void DrawCameraStack();
    void BeginCameraPass(const engine::CameraPass& pass);
    void Keep(KeptPass& k);
    void Resume(KeptPass& k);
    static void Clear(const engine::CameraPass& pass);
    void DrawOpaqueQueues();
    void DrawBlendedQueues();
    void DrawSky(const engine::Camera& cam, const engine::Material* sky);
    void CollectRefs(const engine::CameraPass& pass);
    gl::MeshDraw MeshDrawOf(const Ref& ref, bool blended);
    void DrawMesh(const Ref& ref, bool blended);
    void DrawSprite(const Ref& ref);
    void DrawTextMesh(const Ref& ref);
    void DrawParticles(const Ref& ref);
    void DrawShadows();
    void DrawNotice();
    gl::PixelRect FullScreen() const { return {0, 0, target->width(), target->height()}; }
    void Scissor(const gl::PixelRect& r);
    int ShadowRootOf(const engine::Transform& t);
};

GlRenderer::GlRenderer(const RendererOptions& options) : s_(std::make_unique<State>()) {
    State& s = *s_;
    s.options = options;
    // The font first: a missing font is the one start-up failure a user can fix.
    s.font = std::make_unique<FontAtlas>(options.fontDir / "DejaVuSans.ttf", options.fontDir / "DejaVuSans-Bold.ttf");

    s.meshPass = std::make_unique<gl::GlMeshPass>();

    s.sky = std::make_unique<gl::GlSkyPass>();
    s.target = std::make_unique<gl::GlFrameTarget>(options.msaaSamples >= 0 ? options.msaaSamples
                                                                            : (IsSoftwareRenderer() ? 0 : 4));
    s.meshes = std::make_unique<gl::GlMeshCache>();
    s.skinned = std::make_unique<gl::GlSkinnedMeshes>();
    s.textures = std::make_unique<gl::GlTextureCache>();
    s.quads = std::make_unique<gl::GlQuadBatch>();

    glGenTextures(1, &s.fontTexture);
    glBindTexture(GL_TEXTURE_2D, s.fontTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, s.font->width(), s.font->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 s.font->pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    s.canvases = std::make_unique<gl::GlCanvasPass>(*s.quads, *s.textures, *s.font, s.fontTexture);

    s.refs.reserve(1024);
    s.order.reserve(1024);
    s.shadows.reserve(64);
    s.shownIn.reserve(8);
    s.kept.reserve(8);
    gActive = this;
}

GlRenderer::~GlRenderer() {
    if (gActive == this) gActive = nullptr;
    glDeleteTextures(1, &s_->fontTexture);
}

GlRenderer* GlRenderer::Active() { return gActive; }

bool GlRenderer::IsSoftwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name != nullptr && ContainsAny(name, {"llvmpipe", "softpipe", "SwiftShader", "Software"});
}
Lighting& GlRenderer::lighting() { return s_->lighting; }
const RenderStats& GlRenderer::stats() const { return s_->stats; }
int GlRenderer::samples() const { return s_->target->samples(); }
void GlRenderer::Finish() { glFinish(); }

void GlRenderer::OnSceneLoaded(engine::Scene&) {
    s_->skinned->Clear();
    s_->meshes->Sweep();
    s_->textures->Sweep();
}

// ---- 2. Frame ------------------------------------------------------------------------------

void GlRenderer::Render() {
    State& s = *s_;
    s.stats = RenderStats{};
    s.quads->ResetStats();
    s.meshPass->ResetStats();
    if (++s.frame % kSweepEveryFrames == 0) {
        s.meshes->Sweep();
        s.textures->Sweep();
    }

    s.target->Bind(engine::Screen::width(), engine::Screen::height());
    glEnable(GL_MULTISAMPLE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    engine::Presentation::BuildDrawList(s.list);

    // A first camera that keeps the colour (or no camera at all) starts from black, not from
    // whatever the previous frame left.
    const bool firstClearsColor =
        !s.list.cameras.empty() && (s.list.cameras.front().clearFlags == engine::CameraClearFlags::Skybox ||
                                    s.list.cameras.front().clearFlags == engine::CameraClearFlags::SolidColor);
    if (!firstClearsColor) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    s.nothingDrawn = true;
    if (StacksByDepth(s.list.cameras)) {
        s.DrawCameraStack();
    } else {
        for (const engine::CameraPass& pass : s.list.cameras) s.DrawCameraPass(pass);
    }
    s.stats.graphics =
        s.canvases->Draw(s.list, static_cast<float>(s.target->width()), static_cast<float>(s.target->height()));
    s.DrawNotice();

    s.target->Present();
    s.stats.cameras = static_cast<int>(s.list.cameras.size());
    s.stats.quadBatches = s.quads->drawCalls();
    s.stats.meshDraws = s.meshPass->drawCalls();
    s.stats.meshInstances = s.meshPass->instances();
    s.stats.drawCalls += s.stats.quadBatches + s.stats.meshDraws;
    s.stats.meshesCached = s.meshes->size();
    s.stats.texturesCached = s.textures->size();
    s.stats.meshUploads = s.meshes->uploads();
    s.stats.textureUploads = s.textures->uploads();
}

// ---- 3. Camera pass ------------------------------------------------------------------------

void GlRenderer::State::DrawCameraPass(const engine::CameraPass& pass) {
    BeginCameraPass(pass);
    Clear(pass);
    DrawOpaqueQueues();
    glFlush();  // the rasteriser threads start on the opaque pixels while the rest is set up
    if (pass.clearFlags == engine::CameraClearFlags::Skybox) {
        // Drawn even when wholly covered (an empty scissor), so its shader is ready the frame
        // it first shows.
        Scissor(open);
        DrawSky(*pass.camera, list.sky.get());
        glDisable(GL_SCISSOR_TEST);
    }
    DrawBlendedQueues();
}

// The scissor test stays on for every draw that may be scissored, even to the whole screen:
// llvmpipe compiles its shaders per state, and a state first seen when the ground stops
// filling the screen would be compiled then, in the middle of a round.
void GlRenderer::State::Scissor(const gl::PixelRect& r) {
    glEnable(GL_SCISSOR_TEST);
    if (r.empty()) {
        glScissor(0, 0, 0, 0);
        ++stats.hidden;
    } else {
        glScissor(r.x, r.y, r.width, r.height);
    }
}

// Cameras after the first that clear only the depth draw on top of the earlier ones, so an
// earlier camera (a backdrop) shows only where the later ones leave pixels. Drawn one after the
// other, the backdrop shades the whole screen first; instead the opaque queues go front camera
// first, each camera in its own slice of the depth range (the front camera nearest), then every
// camera's sky and blended queues back to front. The picture is the same; the backdrop costs only
// the pixels it shows. Each camera (and sky) is drawn only within what the opaque boxes of the
// cameras in front of it leave open: nothing of it when the ground fills the screen.
void GlRenderer::State::DrawCameraStack() {
    const std::vector<engine::CameraPass>& cameras = list.cameras;
    const double slice = 1.0 / static_cast<double>(cameras.size());
    auto sliceOf = [&](std::size_t i) {
        const double nearEnd = static_cast<double>(cameras.size() - 1 - i) * slice;
        glDepthRange(nearEnd, nearEnd + slice);
    };
    Clear(cameras.front());
    shownIn.resize(cameras.size());
    while (kept.size() < cameras.size()) {
        KeptPass& k = kept.emplace_back();
        k.refs.reserve(refs.capacity());
        k.order.reserve(order.capacity());
        k.shadows.reserve(shadows.capacity());
    }
    // The front camera is never scissored (it shows everywhere), those behind it always.
    auto scissorQueues = [&](std::size_t i) {
        if (i + 1 < cameras.size()) {
            Scissor(shownIn[i]);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    };
    gl::PixelRect left = FullScreen();
    for (std::size_t i = cameras.size(); i-- > 0;) {
        sliceOf(i);
        BeginCameraPass(cameras[i]);
        shownIn[i] = left;
        scissorQueues(i);
        DrawOpaqueQueues();
        left = left.Intersect(open);
        Keep(kept[i]);
    }
    glFlush();  // as in DrawCameraPass
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        sliceOf(i);
        Resume(kept[i]);
        if (cameras[i].clearFlags == engine::CameraClearFlags::Skybox) {
            Scissor(shownIn[i].Intersect(open));
            DrawSky(*cameras[i].camera, list.sky.get());
        }
        scissorQueues(i);
        DrawBlendedQueues();
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthRange(0.0, 1.0);
}

void GlRenderer::State::Keep(KeptPass& k) {
    refs.swap(k.refs);
    order.swap(k.order);
    shadows.swap(k.shadows);
    k.firstBlended = firstBlended;
    k.viewProj = viewProj;
    k.view = view;
    k.cameraPos = cameraPos;
    k.cameraRot = cameraRot;
    k.open = open;
}

void GlRenderer::State::Resume(KeptPass& k) {
    refs.swap(k.refs);
    order.swap(k.order);
    shadows.swap(k.shadows);
    firstBlended = k.firstBlended;
    viewProj = k.viewProj;
    view = k.view;
    cameraPos = k.cameraPos;
    cameraRot = k.cameraRot;
    open = k.open;
    meshPass->Begin(viewProj, cameraPos, lighting);
    quads->SetViewProjection(viewProj);
}

void GlRenderer::State::BeginCameraPass(const engine::CameraPass& pass) {
    const engine::Camera& cam = *pass.camera;
    const engine::Transform& ct = cam.transform();
    cameraPos = ct.position();
    cameraRot = ct.rotation();
    const float tanHalf = std::tan(cam.fieldOfView * 0.5f * core::kDegToRad);
    const float nearPlane = std::max(cam.nearClipPlane, 1e-3f);
    const float farPlane = std::max(cam.farClipPlane, nearPlane * 1.001f);
    viewProj = gl::Perspective(tanHalf, cam.aspect(), nearPlane, farPlane) * gl::ViewMatrix(cameraPos, cameraRot);
    view = {cameraPos, cameraRot * Vec3::Right(), cameraRot * Vec3::Up(), cameraRot * Vec3::Forward(),
            tanHalf,   cam.aspect(),             nearPlane,              farPlane};
    meshPass->Begin(viewProj, cameraPos, lighting);

    coverage.Begin(view, viewProj, target->width(), target->height());
    CollectRefs(pass);
    open = coverage.Open();
    // Opaque queues front to back (less overdraw) after their large boxes, transparent ones back
    // to front (correct blending); the render queue stays the first key, the draw list's order
    // the last.
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        const Ref& x = refs[a];
        const Ref& y = refs[b];
        if (x.queue != y.queue) return x.queue < y.queue;
        if (x.large != y.large) return x.large;
        if (x.depth != y.depth) return x.transparent ? x.depth > y.depth : x.depth < y.depth;
        return a < b;
    });
    firstBlended = 0;
    while (firstBlended < order.size() && !refs[order[firstBlended]].transparent) ++firstBlended;
    quads->SetViewProjection(viewProj);
}

// The sky clear wipes only the depth: the sky itself is drawn after the opaque meshes, into
// exactly the pixels they left (the same picture, far fewer pixels shaded).
void GlRenderer::State::Clear(const engine::CameraPass& pass) {
    switch (pass.clearFlags) {
        case engine::CameraClearFlags::Skybox:
        case engine::CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case engine::CameraClearFlags::SolidColor:
            glClearColor(pass.background.r, pass.background.g, pass.background.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case engine::CameraClearFlags::Nothing: break;
    }
}

void GlRenderer::State::DrawOpaqueQueues() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // clockwise seen from outside (see GlMath.h)
    // The frame's first draw, when it is a large box (the ground), fills the colour buffer with
    // a clear (see GlMeshPass::DrawFillingBox) if every pixel it leaves is drawn again later:
    // when it covers the screen by itself, or when the backmost camera has a sky, which is
    // drawn over every pixel that no opaque mesh covers (the open cells hold all of them).
    const bool first = nothingDrawn;
    nothingDrawn = false;
    const bool skyBehind = list.cameras.front().clearFlags == engine::CameraClearFlags::Skybox;
    for (std::size_t k = 0; k < firstBlended; ++k) {
        const Ref& ref = refs[order[k]];
        if (k == 0 && first && ref.large && (skyBehind || ref.fillsScreen) &&
            meshPass->DrawFillingBox(MeshDrawOf(ref, false), view.forward)) {
            stats.clearFilled = 1;
            continue;
        }
        if (k > 0 && ref.queue != refs[order[k - 1]].queue) {
            meshPass->DrawOpaque();  // queue by queue
        } else if (k > 0 && refs[order[k - 1]].large && !ref.large) {
            meshPass->DrawOpaque();
            glFlush();  // the large boxes first (kLargeBoxCells)
        }
        DrawMesh(ref, false);
    }
    meshPass->DrawOpaque();
}

void GlRenderer::State::DrawBlendedQueues() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    DrawShadows();

    // Meshes cull their back faces; quads (sprites, text, particles) show both sides.
    bool culling = false;
    for (std::size_t k = firstBlended; k < order.size(); ++k) {
        const Ref& ref = refs[order[k]];
        const bool mesh = ref.mesh != nullptr;
        if (mesh != culling) {
            quads->Flush();
            if (mesh) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
            culling = mesh;
        }
        if (ref.item->particles != nullptr) {
            DrawParticles(ref);
            continue;
        }
        switch (ref.item->renderer->kind()) {
            case engine::RendererKind::Mesh:
            case engine::RendererKind::SkinnedMesh: DrawMesh(ref, true); break;
            case engine::RendererKind::Sprite: DrawSprite(ref); break;
            case engine::RendererKind::Text3D: DrawTextMesh(ref); break;
        }
    }
    quads->Flush();
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::State::DrawSky(const engine::Camera& cam, const engine::Material* material) {
    const engine::Material& m = material != nullptr ? *material : DefaultMaterial();
    gl::SkyLook look;
    look.top = FirstColor(m, {"_TopColor", "_SkyColor", "_SkyTint"}, look.top);
    look.horizon = FirstColor(m, {"_HorizonColor", "_MiddleColor"}, look.horizon);
    look.bottom = FirstColor(m, {"_BottomColor", "_GroundColor"}, look.bottom);
    look.tint = m.color * FirstColor(m, {"_Tint"}, Rgba::White());
    look.exposure = m.GetFloat("_Exposure", 1.0f);
    look.rotationDegrees = m.GetFloat("_Rotation", 0.0f);
    look.texture = m.mainTexture ? textures->Get(m.mainTexture) : 0;
    sky->Draw(cameraRot, std::tan(cam.fieldOfView * 0.5f * core::kDegToRad), cam.aspect(), look);
    ++stats.drawCalls;
}

int GlRenderer::State::ShadowRootOf(const engine::Transform& t) {
    for (const engine::Transform* p = &t; p != nullptr; p = p->parent()) {
        const std::string& tag = p->gameObject().tag();
        if (std::find(options.shadowTags.begin(), options.shadowTags.end(), tag) == options.shadowTags.end()) continue;
        for (std::size_t i = 0; i < shadows.size(); ++i) {
            if (shadows[i].root == p) return static_cast<int>(i);
        }
        shadows.push_back({p, 0.0f, 0.0f, 0.0f, 0.0f, false});
        return static_cast<int>(shadows.size()) - 1;
    }
    return -1;
}

void GlRenderer::State::CollectRefs(const engine::CameraPass& pass) {
    refs.clear();
    order.clear();
    shadows.clear();
    const Vec3 forward = cameraRot * Vec3::Forward();
    for (std::uint32_t i = pass.first; i < pass.first + pass.count; ++i) {
        const engine::DrawItem& item = list.items[i];
        Ref ref{&item, nullptr, {}, 0.0f, item.queue, item.queue >= 3000, -1, false, false};
        Vec3 center;
        if (item.particles != nullptr) {
            ref.transparent = true;
            ref.queue = std::max(item.queue, 3000);
            center = item.particles->transform().position();
        } else {
            const engine::Renderer& r = *item.renderer;
            ref.world = gl::WorldMatrix(r.transform());
            center = ref.world.column(3);
            switch (r.kind()) {
                case engine::RendererKind::Mesh:
                case engine::RendererKind::SkinnedMesh: {
                    if (r.kind() == engine::RendererKind::Mesh) {
                        const auto* filter = r.GetComponent<engine::MeshFilter>();
                        ref.mesh = filter != nullptr ? meshes->Get(filter->mesh) : nullptr;
                    } else {
                        // Posed in world space: drawn with an identity model matrix.
                        ref.mesh = skinned->Pose(static_cast<const engine::SkinnedMeshRenderer&>(r), frame);
                        ref.world = Mat4{};
                    }
                    if (ref.mesh == nullptr) continue;
                    center = ref.world.TransformPoint(ref.mesh->bounds.center());
                    // The world box around the mesh: its footprint casts the shadow, and a box
                    // wholly outside the view is not drawn.
                    const Vec3 half = ref.mesh->bounds.size() * 0.5f;
                    const Vec3 ext = Abs(ref.world.column(0)) * half.x + Abs(ref.world.column(1)) * half.y +
                                     Abs(ref.world.column(2)) * half.z;
                    ref.shadowRoot = ShadowRootOf(r.transform());
                    if (ref.shadowRoot >= 0) {
                        Shadow& sh = shadows[static_cast<std::size_t>(ref.shadowRoot)];
                        const float x0 = center.x - ext.x, x1 = center.x + ext.x;
                        const float z0 = center.z - ext.z, z1 = center.z + ext.z;
                        if (!sh.any) {
                            sh = {sh.root, x0, x1, z0, z1, true};
                        } else {
                            sh.minX = std::min(sh.minX, x0);
                            sh.maxX = std::max(sh.maxX, x1);
                            sh.minZ = std::min(sh.minZ, z0);
                            sh.maxZ = std::max(sh.maxZ, z1);
                        }
                    }
                    if (gl::OutsideView(viewProj, center, ext)) {
                        ++stats.culled;
                        continue;
                    }
                    if (ref.mesh->closedBox && !ref.transparent) {
                        const int cells = coverage.AddBox(ref.world, ref.mesh->bounds);
                        ref.large = cells >= kLargeBoxCells;
                        ref.fillsScreen = ref.large && coverage.CoversScreen(ref.world, ref.mesh->bounds);
                    }
                    break;
                }
                case engine::RendererKind::Sprite:
                case engine::RendererKind::Text3D:
                    ref.transparent = true;
                    ref.queue = std::max(item.queue, 3000);
                    break;
            }
        }
        ref.depth = Vec3::Dot(center - cameraPos, forward);
        order.push_back(static_cast<std::uint32_t>(refs.size()));
        refs.push_back(ref);
    }
}

// ---- 4. Drawables --------------------------------------------------------------------------

gl::MeshDraw GlRenderer::State::MeshDrawOf(const Ref& ref, bool blended) {
    const engine::Renderer& r = *ref.item->renderer;
    const engine::Material& m = r.sharedMaterial() ? *r.sharedMaterial() : DefaultMaterial();
    gl::MeshDraw d;
    d.mesh = ref.mesh;
    d.world = &ref.world;
    d.color = m.color;
    if (!blended) d.color.a = 1.0f;
    d.gloss = std::clamp(m.GetFloat("_Glossiness", 0.3f), 0.0f, 1.0f);
    d.unlit = IsUnlitShader(m.shader);
    if (m.mainTexture) {
        const bool tiled = m.mainTextureScale.x != 1.0f || m.mainTextureScale.y != 1.0f ||
                           m.mainTextureOffset.x != 0.0f || m.mainTextureOffset.y != 0.0f;
        d.texture = textures->Get(m.mainTexture, tiled);
        d.texST[0] = m.mainTextureScale.x;
        d.texST[1] = m.mainTextureScale.y;
        d.texST[2] = m.mainTextureOffset.x;
        d.texST[3] = m.mainTextureOffset.y;
    }
    return d;
}

void GlRenderer::State::DrawMesh(const Ref& ref, bool blended) {
    const gl::MeshDraw d = MeshDrawOf(ref, blended);
    if (blended) {
        const engine::Renderer& r = *ref.item->renderer;
        const engine::Material& m = r.sharedMaterial() ? *r.sharedMaterial() : DefaultMaterial();
        // A material switched to fading or back says how it blends and whether it writes depth.
        const GLenum src = BlendFactor(m.GetInt("_SrcBlend", 5));
        const GLenum dst = BlendFactor(m.GetInt("_DstBlend", 10));
        const bool zWrite = m.GetInt("_ZWrite", 0) != 0;
        const bool custom = src != GL_SRC_ALPHA || dst != GL_ONE_MINUS_SRC_ALPHA || zWrite;
        if (custom) {
            glBlendFuncSeparate(src, dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(zWrite ? GL_TRUE : GL_FALSE);
        }
        meshPass->DrawOne(d);
        if (custom) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
    } else {
        meshPass->AddOpaque(d);
    }
}

void GlRenderer::State::DrawSprite(const Ref& ref) {
    const auto& sr = static_cast<const engine::SpriteRenderer&>(*ref.item->renderer);
    if (!sr.sprite) return;
    const engine::Sprite& sp = *sr.sprite;
    const float ppu = sp.pixelsPerUnit > 0.0f ? sp.pixelsPerUnit : 100.0f;
    float sw = sp.width, sh = sp.height;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    if (sp.texture && sp.texture->width > 0 && sp.texture->height > 0) {
        const float tw = static_cast<float>(sp.texture->width), th = static_cast<float>(sp.texture->height);
        if (sw <= 0.0f || sh <= 0.0f) {
            sw = tw;
            sh = th;
        }
        u0 = sp.x / tw;
        v0 = sp.y / th;
        u1 = (sp.x + sw) / tw;
        v1 = (sp.y + sh) / th;
    }
    if (sw <= 0.0f || sh <= 0.0f) return;
    if (sr.flipX) std::swap(u0, u1);
    if (sr.flipY) std::swap(v0, v1);
    const float w = sw / ppu, h = sh / ppu;
    const float x0 = -sp.pivot.x * w, y0 = -sp.pivot.y * h;
    const Mat4& m = ref.world;
    Rgba color = sr.color;
    if (sr.sharedMaterial()) color = color * sr.sharedMaterial()->color;
    quads->SetState(QuadShade::Texture, textures->Get(sp.texture));
    // Texture rows run bottom-up in engine textures: v0 is the bottom edge.
    quads->Quad(m.TransformPoint({x0, y0, 0}), m.TransformPoint({x0 + w, y0, 0}), m.TransformPoint({x0 + w, y0 + h, 0}),
                m.TransformPoint({x0, y0 + h, 0}), {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, color);
}

void GlRenderer::State::DrawTextMesh(const Ref& ref) {
    const auto& tm = static_cast<const engine::TextMesh&>(*ref.item->renderer);
    if (tm.text().empty()) return;
    const FontAtlas::Face face = FontAtlas::kRegular;
    // A line is fontSize x characterSize / 10 world units high; size 0 is the font's own (13).
    const float lineHeight = static_cast<float>(tm.fontSize > 0 ? tm.fontSize : 13) * tm.characterSize / 10.0f;
    TextBox box;
    box.em = lineHeight / font->lineHeight(face);
    box.lineAdvance = lineHeight * tm.lineSpacing;
    engine::AnchorFractions(tm.anchor, box.anchorX, box.anchorY);
    float alignY = 0.0f;
    engine::AnchorFractions(tm.alignment, box.alignX, alignY);
    Rgba color = tm.color;
    if (tm.sharedMaterial()) color = color * tm.sharedMaterial()->color;
    const Mat4& m = ref.world;
    quads->SetState(QuadShade::Text, fontTexture);
    font->Layout(face, tm.text(), box, [&](const FontAtlas::Glyph& g, float x, float y) {
        const float x0 = x + g.x0 * box.em, x1 = x + g.x1 * box.em;
        const float y0 = y + g.y0 * box.em, y1 = y + g.y1 * box.em;
        quads->Quad(m.TransformPoint({x0, y0, 0}), m.TransformPoint({x1, y0, 0}), m.TransformPoint({x1, y1, 0}),
                    m.TransformPoint({x0, y1, 0}), {g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0}, color);
    });
}

void GlRenderer::State::DrawParticles(const Ref& ref) {
    const engine::ParticleSystem& ps = *ref.item->particles;
    const bool local = ps.simulationSpace == engine::ParticleSimulationSpace::Local;
    const Mat4 world = local ? gl::WorldMatrix(ps.transform()) : Mat4{};
    const Vec3 right = cameraRot * Vec3::Right();
    const Vec3 up = cameraRot * Vec3::Up();
    quads->SetState(QuadShade::Disc, textures->white());
    for (const engine::Particle& p : ps.particles()) {
        const Vec3 c = local ? world.TransformPoint(p.position) : p.position;
        const float h = p.size * 0.5f;
        const Vec3 rx = right * h, uy = up * h;
        quads->Quad(c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy, 0.0f, 0.0f, 1.0f, 1.0f, p.color);
    }
}

void GlRenderer::State::DrawShadows() {
    // Flat dark discs on the ground plane under each tagged object, sized by its footprint;
    // the polygon offset keeps them above the floor they lie on.
    bool begun = false;
    for (const Shadow& sh : shadows) {
        if (!sh.any) continue;
        if (!begun) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-2.0f, -2.0f);
            quads->SetState(QuadShade::Blob, textures->white());
            begun = true;
        }
        const Vec3 base = sh.root->position();
        const float cx = (sh.minX + sh.maxX) * 0.5f, cz = (sh.minZ + sh.maxZ) * 0.5f;
        const float r = std::max(sh.maxX - sh.minX, sh.maxZ - sh.minZ) * 0.5f * 1.25f;
        const float y = base.y + 0.02f;
        const Rgba color{0.0f, 0.0f, 0.0f, lighting.shadowOpacity};
        quads->Quad({cx - r, y, cz - r}, {cx + r, y, cz - r}, {cx + r, y, cz + r}, {cx - r, y, cz + r}, 0.0f, 0.0f,
                    1.0f, 1.0f, color);
        ++stats.shadows;
    }
    if (begun) {
        quads->Flush();
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

// ---- 5. Overlay -----------------------------------------------------------------------------

void GlRenderer::State::DrawNotice() {
    if (notice.Idle()) return;
    const float w = static_cast<float>(target->width()), h = static_cast<float>(target->height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    quads->SetViewProjection(gl::ScreenOrtho(w, h));
    notice.Draw(*quads, *font, fontTexture, textures->white(), w, h);
    quads->Flush();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// ---- 6. Read-back and screenshots ----------------------------------------------------------

void GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    s_->target->Read(rgba, width, height);
}

void WriteScreenshot(const std::filesystem::path& path) {
    GlRenderer* r = GlRenderer::Active();
    if (r == nullptr) throw std::runtime_error(path.string() + ": no screenshot: nothing has been rendered");
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    r->ReadPixels(rgba, w, h);
    // RGB without the alpha channel (an opaque picture), top row first as PNG wants.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = rgba.data() + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4;
        std::uint8_t* dst = rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 3;
        for (int x = 0; x < w; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    if (stbi_write_png(path.string().c_str(), w, h, 3, rgb.data(), w * 3) == 0) {
        throw std::runtime_error(path.string() + ": cannot write the screenshot (is the folder there and writable?)");
    }
}

}  // namespace platform
