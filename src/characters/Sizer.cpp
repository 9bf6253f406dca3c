/*
 * Widens a character by adding a step to the x and z scale of its first two children, and passes
 * the call on to the main camera's controller when the character is the player. Awake must run
 * first, since it finds those children.
 */
#include "characters/Sizer.h"

#include "characters/CharacterController.h"
#include "engine/render/Camera.h"
#include "round/CameraController.h"

namespace arena {
namespace {

void Widen(engine::GameObject* o, float delta) {
    if (o == nullptr) return;
    const core::Vec3 s = o->transform().localScale();
    // The step is added, not multiplied: with 0.5, a scale of 1 becomes 1.5 and then 2.
    o->transform().SetLocalScale({s.x + delta, s.y, s.z + delta});
}

}  // namespace

void Sizer::Awake() {
    engine::Transform& t = transform();
    if (t.childCount() > 0) _collider = &t.GetChild(0).gameObject();
    if (t.childCount() > 1) _model = &t.GetChild(1).gameObject();
    _controller = GetComponent<CharacterController>();
}

void Sizer::SizeUp() {
    Widen(_model, _sizeDelta);
    Widen(_collider, _sizeDelta);
    if (_controller != nullptr && _controller->_IsPlayer) {
        if (engine::Camera* cam = engine::Camera::main()) {
            if (auto* follow = cam->GetComponent<CameraController>()) follow->SizeUp();
        }
    }
}

}  // namespace arena
