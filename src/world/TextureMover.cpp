/*
 * Moves a material's texture offset every frame: Awake obtains the material, Update shifts it, and
 * Validate reports a missing renderer that Awake would throw for.
 */
#include "world/TextureMover.h"

#include "core/ConfigError.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Renderer.h"

namespace arena {

void TextureMover::Awake() {
    auto* r = GetComponent<engine::MeshRenderer>();
    if (r == nullptr) throw core::ConfigError("needs a mesh renderer whose texture it scrolls");
    r->material();  // the renderer's own copy, so others sharing the material stand still
    // Read after material() so that m_mat is the renderer's own copy, the one Update changes.
    m_mat = r->sharedMaterial();
}

void TextureMover::Update() {
    if (!m_mat) return;
    m_mat->mainTextureOffset = m_mat->mainTextureOffset + m_movementVector * engine::Time::deltaTime();
}

void TextureMover::Validate(engine::ValidationContext& check) const {
    if (GetComponent<engine::MeshRenderer>() == nullptr)
        check.Problem("needs a mesh renderer whose texture it scrolls");
}

}  // namespace arena
