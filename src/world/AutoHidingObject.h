#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
class MeshRenderer;
}

namespace arena {

/// Scenery that turns see-through while it stands in the line of sight (HidingObjectsManager
/// decides when). Fading swaps its renderers' shaders for `m_fadeShader` and lowers their
/// colour's alpha to 0.15; showing puts the shaders they had on creation back with alpha 1.
/// It works on its renderers' own material copies, so objects sharing a material keep theirs.
class AutoHidingObject : public engine::Component {
public:
    /// The see-through shader; it must draw the "_Color" alpha as opacity (a transparent-queue
    /// shader: its name says "Fade" or "Transparent").
    std::string m_fadeShader = "Transparent/Fade";
    /// Fade the mesh renderers of the descendants too (always so without one of its own).
    bool m_proccessChildren = false;

    void Awake();
    bool IsHidden() const { return m_hidden; }
    void Hide();
    void Show();

    const std::vector<engine::MeshRenderer*>& renderers() const { return m_renderers; }
    /// Whether a shader draws the "_Color" alpha as opacity.
    static bool FadesWithColorAlpha(const std::string& shader);

    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) {
        v("m_fadeShader", &AutoHidingObject::m_fadeShader);
        v("m_proccessChildren", &AutoHidingObject::m_proccessChildren);
    }

private:
    std::vector<engine::MeshRenderer*> m_renderers;
    bool m_hidden = false;
    bool m_shown = false;  // Show's shaders and alpha are in place (until the next Hide)
    std::vector<std::string> m_initShaders;
    bool fadeShaderReported_ = false;
};

}  // namespace arena
