/*
 * Finds the scene's cameras and converts points between world, viewport and screen space. Enabling
 * a camera adds it to the runtime's enabled list, which the static lookups read, and gives it a
 * serial that settles draw-order ties. The screen conversions go through the viewport ones, which
 * do the perspective maths. Projecting a point uses a cached view pose and half-angle tangent,
 * both refreshed lazily inside const methods.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

#include "core/Angles.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {
std::uint64_t gNextSerial = 1;
}  // namespace

void Camera::OnEnable() {
    // Each enable takes a fresh serial, so a camera switched off and on again draws after others
    // of equal depth.
    serial_ = gNextSerial++;
    gameObject().scene().runtime().enabled().cameras.Add(*this);
}

void Camera::OnDisable() { gameObject().scene().runtime().enabled().cameras.Remove(*this); }

Camera* Camera::main() {
    Camera* first = nullptr;
    int tagged = 0;
    for (Camera* c : EnabledComponents::Current().cameras.items()) {
        if (!c->gameObject().CompareTag("MainCamera")) continue;
        if (first == nullptr) first = c;
        ++tagged;
    }
    // Null when nothing is tagged; a single match needs no walk through the scene.
    if (tagged <= 1) return first;
    // Several main cameras: the first in hierarchy order wins, whatever the enable order was.
    Camera* found = nullptr;
    // The return leaves only the lambda, not the walk, so the check on found keeps later matches
    // from replacing the first.
    first->gameObject().scene().ForEachObject([&found](GameObject& o) {
        if (found != nullptr || !o.activeInHierarchy() || !o.CompareTag("MainCamera")) return;
        for (const auto& c : o.components()) {
            auto* cam = dynamic_cast<Camera*>(c.get());
            if (cam != nullptr && !cam->destroyed() && cam->enabled()) {
                found = cam;
                return;
            }
        }
    });
    return found != nullptr ? found : first;
}

void Camera::GetAllCameras(std::vector<Camera*>& out) {
    out.clear();
    const auto& r = EnabledComponents::Current().cameras.items();
    out.insert(out.end(), r.begin(), r.end());
    // std::sort is not stable, so equal depths need the serial to keep a fixed order.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->serial_ < b->serial_;
    });
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }
float Camera::TanHalfFov() const {
    // fieldOfView is a public field with no setter to hook, so a change is noticed here by
    // comparing its bits with those last used.
    const auto bits = std::bit_cast<std::uint32_t>(fieldOfView);
    if (!view_.tanValid || bits != view_.fovBits) {
        view_.tanHalfFov = std::tan(fieldOfView * 0.5f * core::kDegToRad);
        view_.fovBits = bits;
        view_.tanValid = true;
    }
    return view_.tanHalfFov;
}

const Camera::View& Camera::KeptView() const {
    const Transform& t = transform();
    if (!view_.valid || t.ChangedSince(view_.readAt)) {
        view_.readAt = Transform::Now();
        view_.turn = t.rotation();
        view_.back = view_.turn.Inverse();
        view_.position = t.position();
        view_.valid = true;
    }
    return view_;
}

// With a 90 degree fov (th = 1) and aspect 2, local (2, 1, 4) gives x = (2/8 + 1)/2 = 0.625 and y
// = (1/4 + 1)/2 = 0.625, with z staying 4.
core::Vec3 Camera::WorldToViewportPoint(core::Vec3 world) const {
    const View& view = KeptView();
    const core::Vec3 local = view.back * (world - view.position);
    // A point exactly on the camera plane has no projection; nudge it so the result stays finite.
    const float z = local.z != 0.0f ? local.z : 1e-7f;
    const float th = TanHalfFov();
    return {(local.x / (z * th * aspect()) + 1.0f) * 0.5f, (local.y / (z * th) + 1.0f) * 0.5f, local.z};
}

core::Vec3 Camera::WorldToScreenPoint(core::Vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Inverse of WorldToViewportPoint for nonzero depth; at z = 0 every x and y lands on the camera's
// position.
core::Vec3 Camera::ViewportToWorldPoint(core::Vec3 viewport) const {
    const float th = TanHalfFov();
    const float z = viewport.z;
    const core::Vec3 local{(2.0f * viewport.x - 1.0f) * th * aspect() * z, (2.0f * viewport.y - 1.0f) * th * z, z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

core::Vec3 Camera::ScreenToWorldPoint(core::Vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

core::Vec3 Camera::ScreenToViewportPoint(core::Vec3 screen) const {
    return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z};
}

core::Vec3 Camera::ViewportToScreenPoint(core::Vec3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Ray Camera::ViewportPointToRay(core::Vec3 viewport) const {
    const Transform& t = transform();
    const core::Vec3 camPos = t.position();
    // The near distance must be positive: at 0 the origin would coincide with camPos and leave no
    // direction to normalize.
    const core::Vec3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    return Ray{origin, (origin - camPos).Normalized()};
}

Ray Camera::ScreenPointToRay(core::Vec3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace engine
