#pragma once

namespace engine {
struct Material;
}

namespace arena {

/// Switches a material between opaque drawing and alpha-blended fading (blend factors,
/// depth writes, keywords and the transparent queue).
class MaterialExtensions {
public:
    /// Blend factors as the renderer numbers them.
    static constexpr int kBlendZero = 0;
    static constexpr int kBlendOne = 1;
    static constexpr int kBlendSrcAlpha = 5;
    static constexpr int kBlendOneMinusSrcAlpha = 10;
    static constexpr int kTransparentQueue = 3000;

    static void ToFadeMode(engine::Material& material);
    static void ToOpaqueMode(engine::Material& material);
};

}  // namespace arena
