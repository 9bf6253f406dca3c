/*
 * Flattens the enabled scene into ranges over shared arrays. Build gathers renderers and non-empty
 * particle systems once, sorts an array of indices over them, then has each camera copy out the
 * entries on its layers, so one sort serves all cameras. Passes store offsets rather than
 * pointers, so they stay valid while items and graphics grow.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Matching is case-sensitive and the prefix test comes first: "Skybox/Fade" gives 1000,
// "Unlit/Fade" 3000.
int ShaderRenderQueue(std::string_view shader) {
    if (shader.starts_with("Skybox")) return 1000;
    if (shader.find("Transparent") != std::string_view::npos || shader.find("Fade") != std::string_view::npos ||
        shader.find("Particles") != std::string_view::npos) {
        return 3000;
    }
    return 2000;
}

int RenderQueueOf(const Material& material) {
    return material.renderQueue >= 0 ? material.renderQueue : ShaderRenderQueue(material.shader);
}

void DrawList::Build() {
    sky = RenderSettings::skybox();
    cameras.clear();
    items.clear();
    canvases.clear();
    graphics.clear();

    // Candidates once, with their layers' queue; then each camera picks by its mask.
    candidates_.clear();
    candidateSerials_.clear();
    for (const Renderer* r : Renderer::all()) {
        const auto& m = r->sharedMaterial();
        candidates_.push_back({r, nullptr, m ? RenderQueueOf(*m) : 2000});
        candidateSerials_.push_back(r->enableSerial());
    }
    for (const ParticleSystem* ps : ParticleSystem::all()) {
        if (ps->particleCount() == 0) continue;
        candidates_.push_back({nullptr, ps, 3000});
        candidateSerials_.push_back(~std::uint64_t{0});  // after the renderers of the same queue
    }
    // Draw order: queue, then enable order (stable from frame to frame).
    order_.resize(candidates_.size());
    // Sorting indices leaves candidates_ and candidateSerials_ in step with each other.
    for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
        if (candidates_[a].queue != candidates_[b].queue) return candidates_[a].queue < candidates_[b].queue;
        // Particle systems all share the largest serial, so the index settles their ties;
        // std::sort alone would not keep equal entries in order.
        if (candidateSerials_[a] != candidateSerials_[b]) return candidateSerials_[a] < candidateSerials_[b];
        return a < b;
    });

    Camera::GetAllCameras(cameraScratch_);
    for (const Camera* cam : cameraScratch_) {
        // The count is filled in after the loop: if the first camera took 5 items and the second
        // takes 3, the second has first 5 and count 3.
        CameraPass pass{cam, cam->clearFlags, cam->backgroundColor, static_cast<std::uint32_t>(items.size()), 0};
        for (std::uint32_t i : order_) {
            const DrawItem& item = candidates_[i];
            // Each candidate has exactly one of its two pointers set, so the other branch never
            // dereferences null.
            const Component& c = item.renderer != nullptr ? static_cast<const Component&>(*item.renderer)
                                                          : static_cast<const Component&>(*item.particles);
            if (cam->DrawsLayer(c.gameObject().layer())) items.push_back(item);
        }
        pass.count = static_cast<std::uint32_t>(items.size()) - pass.first;
        cameras.push_back(pass);
    }

    Canvas::GetCanvasesInDrawOrder(canvasScratch_);
    for (const Canvas* canvas : canvasScratch_) {
        CanvasPass pass{canvas, static_cast<std::uint32_t>(graphics.size()), 0};
        canvas->ForEachGraphic([this](const Graphic& g) { graphics.push_back(&g); });
        pass.count = static_cast<std::uint32_t>(graphics.size()) - pass.first;
        canvases.push_back(pass);
    }
}

}  // namespace engine
