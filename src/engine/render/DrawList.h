#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/Rgba.h"
#include "engine/Material.h"
#include "engine/render/Camera.h"

namespace engine {

class Renderer;
class ParticleSystem;
class Canvas;
class Graphic;

/// The shader's own queue for a shader name: 1000 for sky shaders ("Skybox/..."), 3000 for
/// transparent ones (names containing "Transparent", "Fade" or "Particles"), else 2000.
int ShaderRenderQueue(std::string_view shader);
/// The material's queue, or its shader's when the material leaves it at -1.
int RenderQueueOf(const Material& material);

/// One thing a camera draws: a renderer, or a particle system (queue 3000).
struct DrawItem {
    const Renderer* renderer = nullptr;
    const ParticleSystem* particles = nullptr;
    int queue = 2000;
};

/// One camera's pass: how it clears, then items[first, first + count) in draw order.
struct CameraPass {
    const Camera* camera = nullptr;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    core::Rgba background{};
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

/// One screen canvas: graphics[first, first + count) in draw order (later ones on top).
struct CanvasPass {
    const Canvas* canvas = nullptr;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

/// Everything a renderer needs to draw one frame, read from the scene, and nothing else:
/// camera passes in ascending depth (each with the renderers and effects on the layers in its
/// culling mask, in ascending render queue), then the screen canvases in sorting order, with
/// the sky material for cameras that clear to the sky. The lists keep their storage from frame
/// to frame, so rebuilding allocates nothing once it has seen the largest frame.
struct DrawList {
    std::shared_ptr<Material> sky;
    std::vector<CameraPass> cameras;
    std::vector<DrawItem> items;
    std::vector<CanvasPass> canvases;
    std::vector<const Graphic*> graphics;

    /// Rebuilds the lists from the enabled cameras, renderers, particle systems and canvases.
    void Build();

private:
    std::vector<Camera*> cameraScratch_;
    std::vector<Canvas*> canvasScratch_;
    std::vector<DrawItem> candidates_;
    std::vector<std::uint64_t> candidateSerials_;
    std::vector<std::uint32_t> order_;
};

}  // namespace engine
