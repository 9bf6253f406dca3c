/*
 * Tracks enabled renderers in the runtime's list and manages their material slots. A slot starts
 * out shared; material() swaps in a private copy and sets the slot's bit in ownMask_, and
 * assigning a material clears it again.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace engine {
namespace {
std::uint64_t gNextSerial = 1;
}  // namespace

void Renderer::OnEnable() {
    // Each enable takes a fresh serial, so a renderer switched off and on again sorts after the
    // others of its queue.
    serial_ = gNextSerial++;
    gameObject().scene().runtime().enabled().renderers.Add(*this);
}

// Draw lists sort by serial, so the list's order does not matter.
void Renderer::OnDisable() { gameObject().scene().runtime().enabled().renderers.Remove(*this); }

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
    // A reference is returned, so the empty case needs an object that outlives the call.
    static const std::shared_ptr<Material> none;
    return materials_.empty() ? none : materials_.front();
}

Material& Renderer::material(int slot) {
    // The mask has 32 bits, hence the upper limit; max(1, ...) admits slot 0 on a renderer without
    // materials.
    if (slot < 0 || slot >= std::max(1, materialCount()) || slot >= 32) {
        throw std::out_of_range(gameObject().Path() + ": renderer has no material slot " + std::to_string(slot));
    }
    if (materials_.empty()) materials_.resize(1);
    std::shared_ptr<Material>& m = materials_[static_cast<std::size_t>(slot)];
    const std::uint32_t bit = 1u << slot;
    if ((ownMask_ & bit) == 0 || !m) {
        auto own = m ? std::make_shared<Material>(*m) : std::make_shared<Material>();
        own->name = (m ? m->name : std::string("Default-Material")) + " (Instance)";
        m = std::move(own);
        ownMask_ |= bit;
    }
    return *m;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m, int slot) {
    if (slot < 0 || slot >= 32) throw std::out_of_range("Renderer::SetSharedMaterial: slot " + std::to_string(slot));
    // Growing to reach a far slot leaves the skipped ones null.
    if (static_cast<int>(materials_.size()) <= slot) materials_.resize(static_cast<std::size_t>(slot) + 1);
    materials_[static_cast<std::size_t>(slot)] = std::move(m);
    ownMask_ &= ~(1u << slot);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ownMask_ = 0;
}

bool Renderer::HasOwnMaterial(int slot) const {
    return slot >= 0 && slot < 32 && slot < materialCount() && (ownMask_ & (1u << slot)) != 0;
}

}  // namespace engine
