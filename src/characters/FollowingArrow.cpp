#include "characters/FollowingArrow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "characters/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/Time.h"
#include "engine/render/Screen.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "round/GameManager.h"

namespace arena {
namespace {

// What every arrow reads the same way in a frame, worked out by the first arrow that needs it:
// the HUD panels to keep clear of (found at Prepare, the same for every arrow), the shown
// ones' rectangles, and where the player stands on the screen. Panels move only outside the
// Update pass in which the arrows run (the board's rows in its routine, the canvas at its fit
// before the pass); the player's spot is taken again if it or the camera moved since.
struct SharedView {
    struct Panel {
        const engine::RectTransform* rect = nullptr;
        bool read = false;  // `corners` hold its rectangle as of `readAt`
        std::uint64_t readAt = 0;
        FollowingArrow::ScreenRect corners;
    };
    std::vector<Panel> panels;
    int rectsFrame = -1;
    std::vector<FollowingArrow::ScreenRect> shown;
    // The arrows' layer as a frame to place an arrow in: its turn undone, then its scale.
    const engine::Transform* layer = nullptr;
    std::uint64_t layerStamp = 0;
    core::Vec3 layerPosition{};
    core::Quat layerBack{};
    core::Vec3 layerScale{1.0f, 1.0f, 1.0f};
    int originFrame = -1;
    const engine::Transform* origin = nullptr;
    const engine::Camera* camera = nullptr;
    std::uint64_t originStamp = 0;
    core::Vec3 originOnScreen{};
};
SharedView& Shared() {
    static SharedView view;
    return view;
}

}  // namespace

std::span<const FollowingArrow::ScreenRect> FollowingArrow::ShownPanelRects() {
    SharedView& view = Shared();
    if (view.rectsFrame != engine::Time::frameCount()) {
        view.rectsFrame = engine::Time::frameCount();
        view.shown.clear();  // room reserved by FindPanels
        for (SharedView::Panel& panel : view.panels) {
            if (!panel.rect->gameObject().activeInHierarchy()) continue;
            // A panel whose transform and parents are untouched since it was read stands where it
            // stood (a layout change moves its transform, a refit scales the canvas).
            if (!panel.read || panel.rect->transform().ChangedSince(panel.readAt)) {
                panel.readAt = engine::Transform::Now();
                const auto corners = panel.rect->GetWorldMinMaxCorners();
                panel.corners = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
                panel.read = true;
            }
            view.shown.push_back(panel.corners);
        }
    }
    return view.shown;
}

core::Vec3 FollowingArrow::OriginOnScreen() const {
    SharedView& view = Shared();
    const bool fresh = view.originFrame == engine::Time::frameCount() && view.origin == _origin &&
                       view.camera == _cam && !_origin->ChangedSince(view.originStamp) &&
                       !_camTransform->ChangedSince(view.originStamp);
    if (!fresh) {
        view.originFrame = engine::Time::frameCount();
        view.origin = _origin;
        view.camera = _cam;
        view.originStamp = engine::Transform::Now();
        view.originOnScreen = _cam->WorldToScreenPoint(_origin->position());
    }
    return view.originOnScreen;
}

void FollowingArrow::Prepare() {
    _cam = engine::Camera::main();
    _camTransform = _cam != nullptr ? &_cam->transform() : nullptr;
    _screenWidth = engine::Screen::width();
    _screenHeight = engine::Screen::height();
    GameManager* gm = GameManager::Instance();
    _origin = gm != nullptr && gm->_Player != nullptr ? &gm->_Player->transform() : nullptr;
    _target = &transform();
    CreateArrow();
    FindPanels();
}

void FollowingArrow::FindPanels() {
    // A new round's panels: nothing read before counts (a panel may sit where an old one was).
    SharedView& view = Shared();
    view.panels.clear();
    view.rectsFrame = -1;
    view.originFrame = -1;
    view.layer = nullptr;
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) return;
    auto addChildren = [&](engine::GameObject* group) {
        if (group == nullptr) return;
        for (int i = 0; i < group->transform().childCount(); ++i) {
            if (auto* r = group->transform().GetChild(i).gameObject().GetComponent<engine::RectTransform>())
                view.panels.push_back(SharedView::Panel{r, false, 0, {}});
        }
    };
    addChildren(gm->_KillCounterAndTimer);
    addChildren(gm->_LeaderBoardGo);
    // The canvas's own buttons (the debug menu's corner button, the next button).
    if (gm->_CanvasArrows != nullptr && gm->_CanvasArrows->transform().parent() != nullptr) {
        const engine::Transform& canvas = *gm->_CanvasArrows->transform().parent();
        for (int i = 0; i < canvas.childCount(); ++i) {
            engine::GameObject& child = canvas.GetChild(i).gameObject();
            if (child.GetComponent<engine::Button>() == nullptr) continue;
            if (auto* r = child.GetComponent<engine::RectTransform>()) view.panels.push_back(SharedView::Panel{r, false, 0, {}});
        }
    }
    view.shown.reserve(view.panels.size());
}

core::Vec2 FollowingArrow::KeepClear(core::Vec2 p, std::span<const ScreenRect> panels, float width, float height,
                                     float margin) {
    auto covered = [&](core::Vec2 q) {
        for (const ScreenRect& r : panels) {
            if (q.x > r.x0 - margin && q.x < r.x1 + margin && q.y > r.y0 - margin && q.y < r.y1 + margin) return true;
        }
        return false;
    };
    if (!covered(p)) return p;
    // The nearest way out straight across some panel's edge that lands clear of every panel
    // (stacked rows of the board are left as one block) and on the screen.
    core::Vec2 best = p;
    float bestDistance = -1.0f;
    for (const ScreenRect& r : panels) {
        // Along the edge, kept far enough from the screen's border to show whole.
        const float ex = std::clamp(p.x, margin, std::max(margin, width - margin));
        const float ey = std::clamp(p.y, margin, std::max(margin, height - margin));
        const core::Vec2 exits[] = {{r.x0 - margin, ey}, {r.x1 + margin, ey}, {ex, r.y0 - margin}, {ex, r.y1 + margin}};
        for (const core::Vec2& e : exits) {
            if (e.x < margin || e.x > width - margin || e.y < margin || e.y > height - margin) continue;
            const float d = (e - p).SqrLength();
            // The panel test last: no nearer than the best so far, the exit would not count anyway.
            if ((bestDistance < 0.0f || d < bestDistance) && !covered(e)) {
                best = e;
                bestDistance = d;
            }
        }
    }
    return best;
}

void FollowingArrow::CreateArrow() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || gm->_Arrow == nullptr) return;
    engine::Transform* layer = gm->_CanvasArrows != nullptr ? &gm->_CanvasArrows->transform() : nullptr;
    _arrowGO = &engine::Instantiate(*gm->_Arrow, core::Vec3{}, core::Quat::Identity(), layer);
    _arrowGO->SetName("Arrow " + gameObject().name());
    _arrowRect = _arrowGO->GetComponent<engine::RectTransform>();
    // The arrow only shows the way: a press on it goes to what is under it (a button, the
    // intro), and the game's outcome never depends on where it stands.
    static std::vector<engine::Graphic*> graphics;  // reused: a bot joins mid-round
    graphics.clear();
    _arrowGO->GetComponentsInChildren(graphics, true);
    for (engine::Graphic* g : graphics) g->raycastTarget = false;
    // Shown by the first frame that places it, not before, wherever the template left it.
    _arrowGO->SetActive(false);
    if (auto* c = GetComponent<CharacterController>()) SetColor(c->_Color);
}

void FollowingArrow::SetColor(core::Rgba color) {
    if (_arrowGO == nullptr) return;
    if (auto* image = _arrowGO->GetComponentInChildren<engine::Image>(true)) image->SetColor(color);
}

void FollowingArrow::Update() {
    // The arrow is a picture only (it catches no press): with nothing drawing the screen it
    // has no reader, and it is placed again on the first drawn frame.
    if (!engine::Screen::drawn()) return;
    if (_arrowGO == nullptr || _cam == nullptr || _origin == nullptr) return;
    core::Vec3 t = _target->position();
    const core::Vec3 c = _camTransform->position();
    const float nearZ = c.z + _cam->nearClipPlane;
    if (t.z < nearZ) t.z = nearZ;
    const core::Vec3 s = _cam->WorldToScreenPoint(t);
    const float kx = std::clamp(s.x, 0.0f, static_cast<float>(_screenWidth));
    const float ky = std::clamp(s.y, 0.0f, static_cast<float>(_screenHeight));
    const float tol = 1e-3f;
    if (std::fabs(kx - s.x) <= tol && std::fabs(ky - s.y) <= tol) {
        _arrowGO->SetActive(false);
        return;
    }
    _arrowGO->SetActive(true);
    const core::Vec3 o = OriginOnScreen();
    // Turned about z from +x toward the bot: the half-angle turn from the direction's cosine,
    // with no angle worked out in between.
    const float dx = s.x - o.x, dy = s.y - o.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float cosine = length > 0.0f ? dx / length : 1.0f;
    const float halfCos = std::sqrt(std::max(0.0f, 0.5f * (1.0f + cosine)));
    const float halfSin = std::copysign(std::sqrt(std::max(0.0f, 0.5f * (1.0f - cosine))), dy);
    core::Vec2 p{o.x + (kx - o.x) * 0.9f, o.y + (ky - o.y) * 0.9f};
    const std::span<const ScreenRect> panels = ShownPanelRects();
    if (!panels.empty()) {
        // Half the arrow's diagonal keeps the whole arrow off the panel, whatever its turn.
        // Taken again when a scale on the way up changed (the canvas refitted); the arrow's own
        // size is the template's.
        if (_arrowRect != nullptr && (!_marginRead || _arrowGO->transform().ScaleChangedSince(_marginReadAt))) {
            _marginReadAt = engine::Transform::Now();
            _marginRead = true;
            const engine::Rect r = _arrowRect->rect();
            const core::Vec3 scale = _arrowGO->transform().lossyScale();
            const float w = r.width * scale.x, h = r.height * scale.y;
            _margin = 0.5f * std::sqrt(w * w + h * h);
        }
        p = KeepClear(p, panels, static_cast<float>(_screenWidth), static_cast<float>(_screenHeight), _margin);
    }
    Place({p.x, p.y, 0.0f}, core::Quat{0.0f, 0.0f, halfSin, halfCos});
}

void FollowingArrow::Place(core::Vec3 position, core::Quat rotation) {
    engine::Transform& arrow = _arrowGO->transform();
    const engine::Transform* layer = arrow.parent();
    if (layer == nullptr) {
        arrow.SetPositionAndRotation(position, rotation);
        return;
    }
    // Straight into the layer's frame, shared by the arrows while the layer and its parents
    // stay put (no walk up the parents per arrow).
    SharedView& view = Shared();
    if (view.layer != layer || layer->ChangedSince(view.layerStamp)) {
        view.layer = layer;
        view.layerStamp = engine::Transform::Now();
        view.layerPosition = layer->position();
        view.layerBack = layer->rotation().Inverse();
        view.layerScale = layer->lossyScale();
    }
    const core::Vec3 local = view.layerBack * (position - view.layerPosition);
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    arrow.SetLocalPosition({safeDiv(local.x, view.layerScale.x), safeDiv(local.y, view.layerScale.y),
                            safeDiv(local.z, view.layerScale.z)});
    arrow.SetLocalRotation(view.layerBack * rotation);
}

void FollowingArrow::Die() {
    if (_arrowGO != nullptr) _arrowGO->SetActive(false);
    SetEnabled(false);
}

}  // namespace arena
