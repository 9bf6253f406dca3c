#pragma once

#include <string>

#include "characters/AI.h"
#include "characters/CharacterController.h"
#include "characters/Mover.h"
#include "characters/Sizer.h"
#include "engine/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"

namespace testing_support {

/// Builds a character as the scenes assemble it: a root with a rigid body and the character
/// components; child 0 the collider holder, child 1 the model with five part renderers and the
/// progress image, child 2 the badge.
inline arena::CharacterController& MakeCharacter(engine::Scene& s, const std::string& name, bool player,
                                                 engine::GameObject* parent = nullptr) {
    engine::GameObject& root = s.CreateObject(name, parent);
    root.SetTag("100");
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    engine::GameObject& holder = s.CreateObject("Collider", &root);
    holder.AddComponent<engine::CapsuleCollider>();
    engine::GameObject& model = s.CreateObject("Model", &root);
    auto& c = root.AddComponent<arena::CharacterController>();
    for (int i = 0; i < 5; ++i) {
        engine::GameObject& part = s.CreateObject("Part" + std::to_string(i), &model);
        c._partsRenderers.push_back(&part.AddComponent<engine::MeshRenderer>());
    }
    s.CreateObject("Progress", &model).AddComponent<engine::Image>();
    s.CreateObject("Badge", &root);
    root.AddComponent<arena::Mover>();
    root.AddComponent<arena::Sizer>();
    if (!player) root.AddComponent<arena::AI>();
    c._IsPlayer = player;
    c._Name = name;
    return c;
}

}  // namespace testing_support
