#pragma once

#include <string>

#include "core/Rgba.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
class Camera;
}

namespace arena {

/// A vertical two-colour gradient behind the scene: a second camera, drawn first, sees only
/// `gradientLayer`, where a quad filling its view carries the colours; the camera this sits
/// on then clears only depth and leaves that layer out.
class GradientBackground : public engine::Component {
public:
    core::Rgba topColor{0.0f, 0.0f, 1.0f, 1.0f};
    core::Rgba bottomColor{1.0f, 1.0f, 1.0f, 1.0f};
    int gradientLayer = 7;  ///< clamped to 0..31
    /// The quad's shader: any that shows vertex colours unlit.
    std::string shader = "Unlit/VertexColor";

    void Awake();
    /// Builds another gradient camera, mesh and material with the current colours.
    void RefreshColors();

    engine::GameObject* gradientPlane() const { return m_gradientPlane; }
    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) {
        v("topColor", &GradientBackground::topColor);
        v("bottomColor", &GradientBackground::bottomColor);
        v("gradientLayer", &GradientBackground::gradientLayer);
        v("shader", &GradientBackground::shader);
    }
    template <class V> static void Operations(V& v) { v("RefreshColors", &GradientBackground::RefreshColors); }

private:
    engine::Camera* m_camera = nullptr;
    engine::GameObject* m_gradientPlane = nullptr;
};

}  // namespace arena
