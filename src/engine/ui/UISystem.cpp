#include "engine/ui/UISystem.h"

#include <exception>

#include "engine/EnabledList.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerDownHandler.h"

namespace engine {

void UISystem::FitCanvases() {
    // Root canvases cover disjoint trees, so the fitting order does not matter, and a canvas
    // fitted to this screen needs no walk up its parents (nearly every canvas, every frame).
    for (Canvas* c : EnabledComponents::Current().canvases.items()) {
        if (!c->fitsScreen()) c->Refresh();  // a canvas below another one stays unfitted
    }
}

void UISystem::OnFrameBegin() {
    if (Screen::drawn()) FitCanvases();
}

void UISystem::OnBeforeUpdate() {
    bool pressing = Input::GetMouseButtonDown(0);
    for (const Touch& t : Input::touches()) pressing = pressing || t.phase == TouchPhase::Began;
    if (Screen::drawn() || pressing) FitCanvases();
    for (const Touch& t : Input::touches()) {
        if (t.phase == TouchPhase::Began) Press(t.position, t.fingerId);
    }
    if (Input::GetMouseButtonDown(0)) Press(Input::mousePosition(), -1);
}

bool UISystem::Press(core::Vec2 screen, int pointerId) {
    Graphic* hit = Canvas::RaycastTop(screen);
    if (hit == nullptr) return false;
    const PointerEvent event{screen, pointerId, &hit->gameObject()};
    for (Transform* t = &hit->transform(); t != nullptr; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (c->destroyed() || !c->isActiveAndEnabled()) continue;
            auto* handler = dynamic_cast<PointerDownHandler*>(c.get());
            if (handler == nullptr) continue;
            ++handled_;
            try {
                handler->OnPointerDown(event);
            } catch (const std::exception& e) {
                ReportCallbackFailure(*c, "OnPointerDown", e.what());
            } catch (...) {
                ReportCallbackFailure(*c, "OnPointerDown", "unknown exception");
            }
            return true;
        }
    }
    return false;
}

}  // namespace engine
