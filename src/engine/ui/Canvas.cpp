/*
 * Fits root canvases to the screen and finds which graphic a screen point hits. Enabling registers
 * the canvas and runs Refresh, which writes its RectTransform fields and Transform together and
 * then lays out the rectangles below. Draw order comes from sortingOrder and then the enable
 * serial, and the hit test walks that order backwards. Refresh and the draw order both skip a
 * canvas below another one.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
std::uint64_t gNextSerial = 1;
}  // namespace

void Canvas::Awake() {
    if (GetComponent<RectTransform>() == nullptr) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    // A fresh number on every enable puts a re-enabled canvas above others with the same
    // sortingOrder.
    serial_ = gNextSerial++;
    gameObject().scene().runtime().enabled().canvases.Add(*this);
    Refresh();
}

void Canvas::OnDisable() { gameObject().scene().runtime().enabled().canvases.Remove(*this); }

float Canvas::scaleFactor() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // A zero or negative reference side counts as 1, so the divisions below never divide by zero.
    const float refW = referenceResolution.x > 0.0f ? referenceResolution.x : 1.0f;
    const float refH = referenceResolution.y > 0.0f ? referenceResolution.y : 1.0f;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    if (match >= 1.0f) return h / refH;
    if (match <= 0.0f) return w / refW;
    // Blending logarithms lets opposite ratios cancel: twice the reference width and half its
    // height at match 0.5 give logs 1 and -1, so the scale is exp2(0) = 1.
    const float logW = std::log2(w / refW);
    const float logH = std::log2(h / refH);
    return std::exp2(logW + (logH - logW) * match);
}

core::Vec2 Canvas::size() const {
    const float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>() != nullptr) return false;
    }
    return true;
}

bool Canvas::fitsScreen() const { return fittedWidth_ == Screen::width() && fittedHeight_ == Screen::height(); }

void Canvas::Refresh() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (rt == nullptr || !isRootCanvas()) return;
    // Capture every anchored position against the old size, refit, then lay out again.
    ForEachRectBelow(transform(), [](RectTransform& r) { r.Sync(); });
    const float s = scaleFactor();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    rt->anchorMin_ = rt->anchorMax_ = rt->pivot_ = {0.5f, 0.5f};
    rt->sizeDelta_ = {w / s, h / s};
    Transform& t = transform();
    t.SetPosition({w * 0.5f, h * 0.5f, 0.0f});
    t.SetRotation(core::Quat::Identity());
    t.SetLocalScale({s, s, 1.0f});
    // The resulting local pose is recorded as already synced; otherwise the next Sync would take
    // this fit for an outside move and recompute the anchored position.
    rt->anchored_ = {t.localPosition().x, t.localPosition().y};
    rt->syncedLocal_ = t.localPosition();
    rt->syncedParent_ = t.parent();
    rt->applied_ = true;
    ForEachRectBelow(transform(), [](RectTransform& r) { r.Apply(); });
    fittedWidth_ = Screen::width();
    fittedHeight_ = Screen::height();
}

void Canvas::GetCanvasesInDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : EnabledComponents::Current().canvases.items()) {
        if (c->isRootCanvas()) out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->serial_ < b->serial_;
    });
}

Graphic* Canvas::RaycastTop(core::Vec2 screen) {
    static std::vector<Canvas*> order;  // reused: presses must not allocate once warmed up
    GetCanvasesInDrawOrder(order);
    // The top canvas is tried first, but its graphics are visited in draw order, so a later hit
    // replaces an earlier one and the last is top-most.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Graphic* top = nullptr;
        (*it)->ForEachGraphic([&top, screen](Graphic& g) {
            if (!g.raycastTarget) return;
            const RectTransform* rt = g.GetComponent<RectTransform>();
            if (rt != nullptr && rt->ContainsScreenPoint(screen)) top = &g;
        });
        if (top != nullptr) return top;
    }
    return nullptr;
}

}  // namespace engine
