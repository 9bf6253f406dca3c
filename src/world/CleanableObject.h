#pragma once

#include <memory>
#include <vector>

#include "core/Event.h"
#include "core/Vec2.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
struct Material;
struct Texture;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace arena {

/// A dirty surface that the finger (or the held mouse button) wipes clean: the pixels of a
/// 2r x 2r square under the pointer are replaced by those of the clean texture, each counted
/// once; when the cleaned share reaches `m_cleaningThreshold`, OnCleaningCompleted is raised
/// (every frame from then on while the pointer stays on the surface).
///
/// Layout: a mesh renderer on the object or a descendant, and a mesh collider with texture
/// coordinates on the component's own layer (the cleaning ray sees only that layer). Both
/// materials' main textures need readable pixels and the same size.
class CleanableObject : public engine::Component {
public:
    static inline core::Event OnCleaningCompleted;

    bool m_useAim = false;
    /// Aim marker on the screen-space canvas: its world position is a screen point in pixels.
    engine::Transform* m_aim = nullptr;
    float m_maxDistance = 10.0f;                        ///< reach of the ray from the camera's near plane, world units
    std::shared_ptr<engine::Material> m_initMaterial;   ///< clean look
    std::shared_ptr<engine::Material> m_dirtyMaterial;  ///< dirty look
    float m_cleaningThreshold = 0.8f;                   ///< share of all pixels, 0.1 to 1
    int m_cleaningRadius = 4;                           ///< half the side of the cleaned square, pixels, 1 to 128

    void Start();
    void Update();

    const std::shared_ptr<engine::Texture>& dirtyTexture() const { return m_dirtyTex; }
    int cleanedPixelsCount() const { return m_cleanedPixelsCount; }
    int pixelCount() const { return static_cast<int>(m_pixelsCleaned.size()); }
    /// One cleaning pass at the screen point `p` (pixels).
    void CleanPixels(core::Vec2 p);

    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) {
        v("m_useAim", &CleanableObject::m_useAim);
        v("m_aim", &CleanableObject::m_aim);
        v("m_maxDistance", &CleanableObject::m_maxDistance);
        v("m_initMaterial", &CleanableObject::m_initMaterial);
        v("m_dirtyMaterial", &CleanableObject::m_dirtyMaterial);
        v("m_cleaningThreshold", &CleanableObject::m_cleaningThreshold);
        v("m_cleaningRadius", &CleanableObject::m_cleaningRadius);
    }

private:
    void CopyTexture();
    /// Empty when the layout can work, else what is wrong with it.
    std::string LayoutProblem() const;

    std::shared_ptr<engine::Texture> m_dirtyTex;
    int m_cleanedPixelsCount = 0;
    std::vector<char> m_pixelsCleaned;  // one flag per pixel, index x + y * width
};

}  // namespace arena
