#pragma once

#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace arena {

/// Put on a piece of clothing (a skinned mesh modelled with its own copy of the bones): before
/// its first frame it rebinds the clothing's bone list to the bones of the same names under
/// the character that TargetMeshRenderer belongs to, so the clothing follows its animation.
/// The first missing name is reported and leaves that bone and all after it unbound.
class ClothEquipmentizer : public engine::Component {
public:
    /// A skinned mesh of the character; its object's parent is where the skeleton is searched.
    engine::SkinnedMeshRenderer* TargetMeshRenderer = nullptr;

    void Start();

    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) { v("TargetMeshRenderer", &ClothEquipmentizer::TargetMeshRenderer); }
};

}  // namespace arena
