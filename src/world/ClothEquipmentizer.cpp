/*
 * Makes a piece of clothing follow a character by replacing the bones of its skinned mesh with the
 * character's bones of the same names. Start gathers the candidates from the skinned meshes under
 * the parent of the target's object, then matches the clothing's list in order and stops at the
 * first bone it cannot match. This happens once, so bones that appear later are not picked up.
 */
#include "world/ClothEquipmentizer.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "core/ConfigError.h"
#include "core/Log.h"
#include "engine/GameObject.h"
#include "engine/render/Renderer.h"

namespace arena {
namespace {

using BoneMap = std::unordered_map<std::string, engine::Transform*>;

/// Every bone of the skinned meshes under `root` (itself and its active descendants), by name;
/// the first bone found under a name wins.
BoneMap GetAllSkinnedMeshRenderers(const engine::GameObject& root) {
    std::vector<engine::SkinnedMeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers);
    BoneMap map;
    for (const engine::SkinnedMeshRenderer* r : renderers) {
        for (engine::Transform* bone : r->bones) {
            if (bone != nullptr) map.try_emplace(bone->gameObject().name(), bone);
        }
    }
    return map;
}

}  // namespace

void ClothEquipmentizer::Start() {
    // The checks throw before anything is changed, so a failed setup leaves the clothing's own
    // bones in place.
    auto* own = GetComponent<engine::SkinnedMeshRenderer>();
    if (own == nullptr) throw core::ConfigError("the clothing needs a skinned mesh renderer of its own");
    if (TargetMeshRenderer == nullptr) throw core::ConfigError("TargetMeshRenderer is not set");
    const engine::Transform* parent = TargetMeshRenderer->transform().parent();
    if (parent == nullptr)
        throw core::ConfigError("TargetMeshRenderer's object has no parent to search the skeleton under");

    const BoneMap map = GetAllSkinnedMeshRenderers(parent->gameObject());
    // Has the same length and order as the original list, because skin weights refer to bones by
    // index. Slots not reached stay null: if the third of five bones has no match, slots 0 and 1
    // are bound and 2 to 4 are null.
    std::vector<engine::Transform*> bound(own->bones.size(), nullptr);
    for (std::size_t i = 0; i < own->bones.size(); ++i) {
        const engine::Transform* bone = own->bones[i];
        if (bone == nullptr) {
            // A gap in the clothing's own list has no name to look up: report it like a miss.
            core::Log::Warning(gameObject().Path() + " (ClothEquipmentizer): bone " + std::to_string(i) +
                               " of the clothing's bone list is empty; it and the bones after it stay unbound");
            break;
        }
        const auto it = map.find(bone->gameObject().name());
        if (it == map.end()) {
            core::Log::Warning(gameObject().Path() + " (ClothEquipmentizer): Unable to map bone \"" +
                               bone->gameObject().name() + "\" to target skeleton.");
            break;
        }
        bound[i] = it->second;
    }
    // Replaced after the loop, which still reads names from the old list.
    own->bones = std::move(bound);
}

void ClothEquipmentizer::Validate(engine::ValidationContext& check) const {
    if (GetComponent<engine::SkinnedMeshRenderer>() == nullptr) {
        check.Problem("the clothing needs a skinned mesh renderer of its own");
    }
    if (TargetMeshRenderer == nullptr) {
        // The parent is looked up just when the target is set, since the test dereferences it.
        check.FieldProblem("TargetMeshRenderer", "needs the character's skinned mesh renderer");
    } else if (TargetMeshRenderer->transform().parent() == nullptr) {
        check.FieldProblem("TargetMeshRenderer", "its object needs a parent under which the skeleton lies");
    }
}

}  // namespace arena
