#include "characters/FollowingArrow.h"

#include <algorithm>
#include <cmath>

#include "characters/CharacterController.h"
#include "core/Angles.h"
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

// This frame's panel rectangles, shared by the arrows (FollowingArrow::ShownPanelRects). Slot i holds
// the rectangle of an arrow's i-th panel: every arrow finds the same panels in the same order,
// so each looks in one slot.
struct PanelRectCache {
    int frame = -1;
    std::vector<std::pair<const engine::RectTransform*, FollowingArrow::ScreenRect>> rects;  // null: unread
};
PanelRectCache& Panels() {
    static PanelRectCache cache;
    return cache;
}

}  // namespace

void FollowingArrow::ShownPanelRects(const std::vector<engine::RectTransform*>& panels, std::vector<ScreenRect>& out) {
    PanelRectCache& cache = Panels();
    if (cache.frame != engine::Time::frameCount()) {
        for (auto& entry : cache.rects) entry.first = nullptr;
        cache.frame = engine::Time::frameCount();
    }
    if (cache.rects.size() < panels.size()) cache.rects.resize(panels.size());  // room reserved by FindPanels
    out.clear();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const engine::RectTransform& panel = *panels[i];
        if (!panel.gameObject().activeInHierarchy()) continue;
        auto& [of, rect] = cache.rects[i];
        if (of != &panel) {
            const auto corners = panel.GetWorldMinMaxCorners();
            of = &panel;
            rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        }
        out.push_back(rect);
    }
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
    _panels.clear();
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) return;
    auto addChildren = [&](engine::GameObject* group) {
        if (group == nullptr) return;
        for (int i = 0; i < group->transform().childCount(); ++i) {
            if (auto* r = group->transform().GetChild(i).gameObject().GetComponent<engine::RectTransform>())
                _panels.push_back(r);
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
            if (auto* r = child.GetComponent<engine::RectTransform>()) _panels.push_back(r);
        }
    }
    _panelRects.reserve(_panels.size());
    // A new round's panels: nothing read before counts (a panel may sit where an old one was).
    Panels().rects.clear();
    Panels().frame = -1;
    Panels().rects.reserve(std::max<std::size_t>(Panels().rects.capacity(), 2 * _panels.size()));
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
    core::Vec2 p{o.x + (kx - o.x) * 0.9f, o.y + (ky - o.y) * 0.9f};
    if (!_panels.empty()) {
        ShownPanelRects(_panels, _panelRects);
        // Half the arrow's diagonal keeps the whole arrow off the panel, whatever its turn.
        float margin = 0.0f;
        if (_arrowRect != nullptr) {
            const auto a = _arrowRect->GetWorldMinMaxCorners();
            margin = 0.5f * core::Vec3::Distance(a[0], a[1]);
        }
        p = KeepClear(p, _panelRects, static_cast<float>(_screenWidth), static_cast<float>(_screenHeight), margin);
    }
    _arrowGO->transform().SetPosition({p.x, p.y, 0.0f});
}

void FollowingArrow::Die() {
    if (_arrowGO != nullptr) _arrowGO->SetActive(false);
    SetEnabled(false);
}

}  // namespace arena
