/*
 * Moves a material between two complete sets of draw settings: both methods write the same
 * properties and keywords, so either one fully replaces what the other set.
 */
#include "world/MaterialExtensions.h"

#include "engine/Material.h"

namespace arena {

void MaterialExtensions::ToFadeMode(engine::Material& material) {
    material.SetOverrideTag("RenderType", "Transparent");
    // At alpha 0.25 the pixel becomes a quarter of this surface and three quarters of what was
    // drawn behind it.
    material.SetInt("_SrcBlend", kBlendSrcAlpha);
    material.SetInt("_DstBlend", kBlendOneMinusSrcAlpha);
    material.SetInt("_ZWrite", 0);
    material.DisableKeyword("_ALPHATEST_ON");
    material.EnableKeyword("_ALPHABLEND_ON");
    material.DisableKeyword("_ALPHAPREMULTIPLY_ON");
    material.renderQueue = kTransparentQueue;
}

void MaterialExtensions::ToOpaqueMode(engine::Material& material) {
    material.SetOverrideTag("RenderType", "");
    material.SetInt("_SrcBlend", kBlendOne);
    material.SetInt("_DstBlend", kBlendZero);
    material.SetInt("_ZWrite", 1);
    material.DisableKeyword("_ALPHATEST_ON");
    material.DisableKeyword("_ALPHABLEND_ON");
    material.DisableKeyword("_ALPHAPREMULTIPLY_ON");
    material.renderQueue = -1;
}

}  // namespace arena
