/*
 * Wipes a dirty image clean, pixel by pixel, where the pointer's ray meets the surface. Start
 * validates the layout, then CopyTexture gives the renderer a private copy of the dirty image and
 * one zeroed flag per pixel. Update picks a screen point while input is held and passes it to
 * CleanPixels, which copies clean pixels into the texture, marks their flags and compares the
 * running count with the threshold.
 */
#include "world/CleanableObject.h"

#include <algorithm>
#include <string>

#include "core/ConfigError.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Texture.h"
#include "engine/input/Input.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace arena {
namespace {

// Pixels take four entries each, so a 2 x 2 texture needs exactly 16. The sides are widened before
// multiplying to avoid int overflow.
bool Readable(const engine::Texture& t) {
    return t.width > 0 && t.height > 0 &&
           t.pixels.size() == static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4;
}

std::string Size(const engine::Texture& t) { return std::to_string(t.width) + " x " + std::to_string(t.height); }

}  // namespace

// Returns the first problem found. The order matters: materials and textures are tested for null
// before they are dereferenced.
std::string CleanableObject::LayoutProblem() const {
    if (!m_initMaterial || !m_initMaterial->mainTexture) return "m_initMaterial needs a main texture (the clean image)";
    if (!m_dirtyMaterial || !m_dirtyMaterial->mainTexture)
        return "m_dirtyMaterial needs a main texture (the dirty image)";
    const engine::Texture& clean = *m_initMaterial->mainTexture;
    const engine::Texture& dirty = *m_dirtyMaterial->mainTexture;
    if (!Readable(clean)) return "the clean texture '" + clean.name + "' has no readable pixels";
    if (!Readable(dirty)) return "the dirty texture '" + dirty.name + "' has no readable pixels";
    if (clean.width != dirty.width || clean.height != dirty.height) {
        return "the clean texture is " + Size(clean) + " pixels but the dirty one " + Size(dirty) +
               ": they must be the same size";
    }
    if (gameObject().GetComponentInChildren<engine::MeshRenderer>(true) == nullptr) {
        return "a cleanable surface needs a mesh renderer on itself or a descendant";
    }
    std::vector<engine::MeshCollider*> colliders;
    gameObject().GetComponentsInChildren(colliders, true);
    // CleanPixels casts against this object's layer and reads the hit's texture coordinates, so a
    // collider that lacks either cannot be wiped.
    const bool hasUvCollider = std::any_of(colliders.begin(), colliders.end(), [this](const engine::MeshCollider* c) {
        return c->gameObject().layer() == gameObject().layer() && !c->convex() && c->sharedMesh() &&
               !c->sharedMesh()->uvs.empty();
    });
    if (!hasUvCollider) {
        return "a cleanable surface needs a non-convex mesh collider with texture coordinates on its own layer";
    }
    return {};
}

void CleanableObject::Start() {
    // Created before the check so that dirtyTexture() is not null even if Start throws.
    m_dirtyTex = std::make_shared<engine::Texture>();
    m_dirtyTex->name = "Cleanable";
    m_dirtyTex->Resize(1, 1);
    if (const std::string problem = LayoutProblem(); !problem.empty()) throw core::ConfigError(problem);
    CopyTexture();
}

void CleanableObject::CopyTexture() {
    auto* r = gameObject().GetComponentInChildren<engine::MeshRenderer>();
    if (r == nullptr) throw core::ConfigError("a cleanable surface needs an active mesh renderer");
    r->SetMaterial(m_dirtyMaterial);
    // Changes below go to the renderer's own material, leaving the shared dirty one untouched.
    engine::Material& own = r->material();
    const engine::Texture& clean = *m_initMaterial->mainTexture;
    m_dirtyTex->Resize(clean.width, clean.height);
    // Copies the pixels, so wiping does not alter the source image. LayoutProblem has already
    // ensured that the sizes match.
    m_dirtyTex->pixels = m_dirtyMaterial->mainTexture->pixels;
    m_dirtyTex->Apply();
    m_pixelsCleaned.assign(static_cast<std::size_t>(clean.width) * static_cast<std::size_t>(clean.height), 0);
    if (own.HasColor("_Color") && m_initMaterial->HasColor("_Color"))
        own.SetColor("_Color", m_initMaterial->GetColor("_Color"));
    for (const char* key : {"_Metallic", "_Glossiness"}) {
        if (own.HasFloat(key) && m_initMaterial->HasFloat(key)) own.SetFloat(key, m_initMaterial->GetFloat(key));
    }
    own.mainTexture = m_dirtyTex;
}

void CleanableObject::Update() {
    const bool held = engine::Input::GetMouseButton(0) || engine::Input::touchCount() > 0;
    // The flags stay empty if Start failed before CopyTexture filled them, and then input is
    // ignored.
    if (!held || m_pixelsCleaned.empty()) return;
    // A touch takes priority over the mouse, and the aim marker, when in use, overrides both.
    core::Vec2 p =
        engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position : engine::Input::mousePosition();
    if (m_useAim && m_aim != nullptr) {
        const core::Vec3 aim = m_aim->position();
        p = {aim.x, aim.y};
    }
    CleanPixels(p);
}

void CleanableObject::CleanPixels(core::Vec2 p) {
    const engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr) return;
    const engine::Ray ray = cam->ScreenPointToRay(p);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, m_maxDistance, 1 << gameObject().layer())) return;
    auto* renderer = hit.collider->gameObject().GetComponent<engine::Renderer>();
    if (renderer == nullptr || !renderer->sharedMaterial() || !renderer->sharedMaterial()->mainTexture) return;
    engine::Texture& tex = *renderer->material().mainTexture;
    const engine::Texture& clean = *m_initMaterial->mainTexture;

    // Texture coordinates scale to pixels: 0.5 across a width of 256 gives column 128.
    const int cx = static_cast<int>(hit.textureCoord.x * static_cast<float>(tex.width));
    const int cy = static_cast<int>(hit.textureCoord.y * static_cast<float>(tex.height));
    const int r = m_cleaningRadius;
    const std::size_t flags = m_pixelsCleaned.size();
    // The upper bound is exclusive: radius 4 at column 128 covers 124 to 131, eight columns. Near
    // an edge the square is clipped, so column 1 covers 0 to 4.
    for (int x = std::max(0, cx - r); x < std::min(tex.width, cx + r); ++x) {
        for (int y = std::max(0, cy - r); y < std::min(tex.height, cy + r); ++y) {
            const std::size_t i =
                static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(tex.width);
            // The bound matters when the hit texture is larger than the clean one. Skipping
            // flagged pixels keeps the count from exceeding the number of flags.
            if (i >= flags || m_pixelsCleaned[i] != 0) continue;
            // A pixel the clean image lacks (a texture of another size was hit) stays as it is.
            if (x < clean.width && y < clean.height && Readable(tex)) {
                const std::size_t from = (static_cast<std::size_t>(y) * static_cast<std::size_t>(clean.width) +
                                          static_cast<std::size_t>(x)) *
                                         4;
                const std::size_t to = i * 4;
                std::copy_n(clean.pixels.begin() + static_cast<std::ptrdiff_t>(from), 4,
                            tex.pixels.begin() + static_cast<std::ptrdiff_t>(to));
            }
            m_pixelsCleaned[i] = 1;
            ++m_cleanedPixelsCount;
        }
    }
    // For 256 x 256 pixels at 0.8 the limit is 52428.8, so pixel 52429 completes the surface.
    if (m_cleaningThreshold * static_cast<float>(flags) <= static_cast<float>(m_cleanedPixelsCount)) {
        OnCleaningCompleted.Raise();
    } else {
        tex.Apply();
    }
}

void CleanableObject::Validate(engine::ValidationContext& check) const {
    if (const std::string problem = LayoutProblem(); !problem.empty()) check.Problem(problem);
    // A threshold of 0 would complete on the first hit, and one above 1 could not be reached.
    if (m_cleaningThreshold < 0.1f || m_cleaningThreshold > 1.0f) {
        check.FieldProblem("m_cleaningThreshold", "must be from 0.1 to 1");
    }
    // A radius of 0 would give an empty square and clean nothing.
    if (m_cleaningRadius < 1 || m_cleaningRadius > 128) check.FieldProblem("m_cleaningRadius", "must be from 1 to 128");
    if (m_useAim && m_aim == nullptr) check.FieldProblem("m_aim", "m_useAim is set but there is no aim marker");
}

}  // namespace arena
