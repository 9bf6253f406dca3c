#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Rgba.h"
#include "core/Vec3.h"
#include "engine/RuntimeSystem.h"

namespace platform {

/// The sun and the ambient light every lit mesh gets, and the blob shadows' darkness.
struct Lighting {
    /// The way the light travels, in world space (down, away from the default camera and a
    /// little to the right, so fronts and tops are lit and sides shaded).
    core::Vec3 direction{0.35f, -0.8f, 0.45f};
    core::Rgba color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 0.62f;
    core::Rgba ambientSky{0.47f, 0.50f, 0.58f, 1.0f};     ///< ambient reaching surfaces that face up
    core::Rgba ambientGround{0.30f, 0.29f, 0.28f, 1.0f};  ///< ... and down
    float shadowOpacity = 0.38f;                          ///< blob shadow at its centre, 0..1
};

struct RendererOptions {
    /// Antialiasing samples per pixel, lowered to what the GL offers; 0 off. -1 (automatic):
    /// 4 on a GPU, off on a software renderer (Mesa's llvmpipe shades every sample, which
    /// measured 2.3 times the frame time of a busy round there).
    int msaaSamples = -1;
    std::filesystem::path fontDir = "/usr/share/fonts/truetype/dejavu";
    /// Objects with one of these tags get a blob shadow on the ground under them ("100":
    /// the characters).
    std::vector<std::string> shadowTags{"100"};
};

/// What the last frame took, for diagnostics and benchmarks.
struct RenderStats {
    int drawCalls = 0;      ///< every GL draw of the frame
    int meshDraws = 0;      ///< instanced draws of meshes
    int meshInstances = 0;  ///< meshes drawn
    int culled = 0;         ///< meshes left out because they lie wholly outside their camera's view
    int quadBatches = 0;
    int cameras = 0;
    int graphics = 0;  ///< UI elements drawn
    int shadows = 0;
    int hidden = 0;  ///< skies and stacked cameras drawn into nothing: opaque boxes in front fill the screen
    int clearFilled = 0;  ///< 1: the ground's top was a colour clear (GlMeshPass::DrawFillingBox)
    std::size_t meshesCached = 0;
    std::size_t texturesCached = 0;
    std::size_t meshUploads = 0;     ///< since start
    std::size_t textureUploads = 0;  ///< since start
};

/// Draws the presentation model with OpenGL 3.3 core, once per frame in OnFrameEnd, at the
/// engine's screen size (the window's drawable size): straight into the window's framebuffer,
/// or with antialiasing into a multisampled one resolved into the window's. Needs the
/// window's GL context current.
///
/// Each frame: every camera of the draw list in depth order, after its clear (sky, solid
/// colour, depth only or nothing), with its culling mask: opaque meshes front to back;
/// blob shadows under the objects tagged as in `shadowTags`; then the transparent queue
/// (render queue 3000 and up; sprites, 3D text and particles always) back to front and
/// blended. Then the screen canvases in their order: images (sprite, colour, fill amount,
/// preserved aspect) and texts.
///
/// Shading: material colour x vertex colour x main texture (with its offset and tiling), lit
/// by the sun (`lighting()`) plus a sky/ground ambient and a highlight growing with
/// "_Glossiness". Shaders whose name contains "Unlit", "Gradient", "VertexColor", "Sprites/"
/// or "UI/" are drawn unlit. The sky is a vertical gradient read from the sky material
/// ("_TopColor" or "_SkyColor" or "_SkyTint"; "_HorizonColor"; "_BottomColor" or
/// "_GroundColor"; an equirectangular main texture if it has one; "_Tint", "_Exposure")
/// with a sun and a band of clouds turned by its "_Rotation" (degrees about the vertical).
///
/// Skinned meshes are posed on the CPU from their bone lists each frame they are drawn (nothing
/// else computes bone matrices, so a headless run never does) and drawn like other meshes. A
/// blended mesh whose material sets "_SrcBlend", "_DstBlend" or "_ZWrite" (MaterialExtensions'
/// fade and opaque modes) is drawn with those blend factors and depth writes.
///
/// Meshes and textures are uploaded once and cached (again when a texture's version or a
/// mesh's arrays change); copies of ones that no longer exist are freed when a scene loads
/// and every few seconds. Drawing allocates nothing once the largest frame has been seen.
class GlRenderer : public engine::RuntimeSystem {
public:
    /// Throws PlatformUnavailable when the font is missing, std::runtime_error when the GL
    /// rejects a shader.
    explicit GlRenderer(const RendererOptions& options = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void OnFrameEnd() override { Render(); }
    void OnSceneLoaded(engine::Scene& scene) override;

    /// Draws the current draw list and copies it to the window's framebuffer.
    void Render();
    /// Waits until the GPU has finished the frame (for timing).
    void Finish();
    /// The last frame, RGBA8, row 0 at the bottom, `width` x `height` (the screen's size).
    /// Read it before the window swaps buffers (WindowedApp does).
    void ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);

    Lighting& lighting();
    const RenderStats& stats() const;
    /// Antialiasing samples per pixel in use (0: none).
    int samples() const;
    /// Whether the GL is a software renderer (llvmpipe, softpipe, SwiftShader).
    static bool IsSoftwareRenderer();

    /// The renderer alive on this thread's GL context, or null.
    static GlRenderer* Active();

private:
    struct State;
    std::unique_ptr<State> s_;
};

/// Writes the last frame of the active renderer as a PNG file (RGB, top row first); call it
/// before the window swaps buffers.
/// Throws std::runtime_error when there is no renderer or the file cannot be written.
void WriteScreenshot(const std::filesystem::path& path);

}  // namespace platform
