/*
 * Fades and restores an object by swapping shader names and alpha on its renderers' own materials.
 * Awake gathers the renderers and records their starting shaders; Hide and Show then walk that
 * fixed list, so renderers added later are not affected. The two flags differ: m_hidden answers
 * IsHidden, while m_shown lets repeated Show calls return early.
 */
#include "world/AutoHidingObject.h"

#include <algorithm>

#include "core/Log.h"
#include "engine/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace arena {
namespace {
constexpr float kHiddenAlpha = 0.15f;
}  // namespace

bool AutoHidingObject::FadesWithColorAlpha(const std::string& shader) {
    // Shaders queued from 3000 up count as transparent; those below are taken to ignore alpha.
    return engine::ShaderRenderQueue(shader) >= 3000;
}

void AutoHidingObject::Awake() {
    m_renderers.clear();
    if (GetComponent<engine::MeshRenderer>() != nullptr) {
        if (m_proccessChildren) {
            gameObject().GetComponentsInChildren(m_renderers);
        } else {
            m_renderers.push_back(GetComponent<engine::MeshRenderer>());
        }
    } else {
        // With no renderer of its own the object has just its descendants to fade, so the option
        // is switched on whatever the scene set.
        m_proccessChildren = true;
        gameObject().GetComponentsInChildren(m_renderers);
    }
    m_initShaders.clear();
    for (engine::MeshRenderer* r : m_renderers) {
        // Kept parallel to m_renderers: Show restores entry i to renderer i, so both lists must be
        // built together. A renderer without a material is recorded as "Standard".
        m_initShaders.push_back(r->sharedMaterial() ? r->sharedMaterial()->shader : std::string("Standard"));
        // The renderer's own material, with room for either shader name, made now: hiding and
        // showing in play then allocate nothing.
        engine::Material& m = r->material();
        m.shader.reserve(std::max(m_initShaders.back().size(), m_fadeShader.size()));
    }
    m_hidden = false;
    // Starts false so that the first Show does its full work even if Hide was never called.
    m_shown = false;
    if (m_renderers.empty())
        core::Log::Error(gameObject().Path() + " (AutoHidingObject): has no mesh renderer to fade");
}

void AutoHidingObject::Hide() {
    m_hidden = true;
    // Must be cleared here, or the next Show would return early and leave the object faded.
    m_shown = false;
    // A shader that ignores the alpha would leave the object solid: say so once and fade anyway.
    if (!FadesWithColorAlpha(m_fadeShader) && !fadeShaderReported_) {
        fadeShaderReported_ = true;
        core::Log::Error(gameObject().Path() + " (AutoHidingObject): fade shader '" + m_fadeShader +
                         "' does not draw the \"_Color\" alpha; the object stays solid");
    }
    for (engine::MeshRenderer* r : m_renderers) {
        engine::Material& m = r->material();
        m.shader = m_fadeShader;
        core::Rgba c = m.GetColor(engine::Material::kMainColor);
        c.a = kHiddenAlpha;
        m.SetColor(engine::Material::kMainColor, c);
    }
}

void AutoHidingObject::Show() {
    m_hidden = false;
    // The manager shows every occluder off the line of sight each frame: once is enough.
    if (m_shown) return;
    m_shown = true;
    for (std::size_t i = 0; i < m_renderers.size(); ++i) {
        engine::Material& m = m_renderers[i]->material();
        m.shader = m_initShaders[i];
        if (m.HasColor(engine::Material::kMainColor)) {
            core::Rgba c = m.GetColor(engine::Material::kMainColor);
            // Restores full opacity, not the alpha the material began with.
            c.a = 1.0f;
            m.SetColor(engine::Material::kMainColor, c);
        }
    }
}

void AutoHidingObject::Validate(engine::ValidationContext& check) const {
    std::vector<engine::MeshRenderer*> found;
    gameObject().GetComponentsInChildren(found, true);
    if (found.empty()) check.Problem("an occluder needs a mesh renderer on itself or a descendant");
    if (!FadesWithColorAlpha(m_fadeShader)) {
        check.FieldProblem("m_fadeShader", "'" + m_fadeShader +
                                               "' does not draw the \"_Color\" alpha (use a transparent shader, "
                                               "such as \"Transparent/Fade\")");
    }
}

}  // namespace arena
