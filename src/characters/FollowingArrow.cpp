#include "characters/FollowingArrow.h"

#include <algorithm>
#include <cmath>

#include "characters/CharacterController.h"
#include "core/Angles.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "round/GameManager.h"

namespace arena {

void FollowingArrow::Prepare() {
    _cam = engine::Camera::main();
    _camTransform = _cam != nullptr ? &_cam->transform() : nullptr;
    _screenWidth = engine::Screen::width();
    _screenHeight = engine::Screen::height();
    GameManager* gm = GameManager::Instance();
    _origin = gm != nullptr && gm->_Player != nullptr ? &gm->_Player->transform() : nullptr;
    _target = &transform();
    CreateArrow();
}

void FollowingArrow::CreateArrow() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || gm->_Arrow == nullptr) return;
    engine::Transform* layer = gm->_CanvasArrows != nullptr ? &gm->_CanvasArrows->transform() : nullptr;
    _arrowGO = &engine::Instantiate(*gm->_Arrow, core::Vec3{}, core::Quat::Identity(), layer);
    _arrowGO->SetName("Arrow " + gameObject().name());
    _arrowRect = _arrowGO->GetComponent<engine::RectTransform>();
    if (auto* c = GetComponent<CharacterController>()) SetColor(c->_Color);
}

void FollowingArrow::SetColor(core::Rgba color) {
    if (_arrowGO == nullptr) return;
    if (auto* image = _arrowGO->GetComponentInChildren<engine::Image>(true)) image->SetColor(color);
}

void FollowingArrow::Update() {
    if (_arrowGO == nullptr || _cam == nullptr || _origin == nullptr) return;
    core::Vec3 t = _target->position();
    const core::Vec3 c = _camTransform->position();
    const float nearZ = c.z + _cam->nearClipPlane;
    if (t.z < nearZ) t.z = nearZ;
    const core::Vec3 o = _cam->WorldToScreenPoint(_origin->position());
    const core::Vec3 s = _cam->WorldToScreenPoint(t);
    const float kx = std::clamp(s.x, 0.0f, static_cast<float>(_screenWidth));
    const float ky = std::clamp(s.y, 0.0f, static_cast<float>(_screenHeight));
    const float tol = 1e-3f;
    if (std::fabs(kx - s.x) <= tol && std::fabs(ky - s.y) <= tol) {
        _arrowGO->SetActive(false);
        return;
    }
    _arrowGO->SetActive(true);
    const float angle = std::atan2(s.y - o.y, s.x - o.x) * core::kRadToDeg;
    _arrowGO->transform().SetRotation(core::Quat::Euler(0.0f, 0.0f, angle));
    _arrowGO->transform().SetPosition({o.x + (kx - o.x) * 0.9f, o.y + (ky - o.y) * 0.9f, 0.0f});
}

void FollowingArrow::Die() {
    if (_arrowGO != nullptr) _arrowGO->SetActive(false);
    SetEnabled(false);
}

}  // namespace arena
