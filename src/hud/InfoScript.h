#pragma once

#include "core/Event.h"
#include "core/Rgba.h"
#include "engine/Component.h"

namespace engine {
class Text;
class Image;
class Animator;
}  // namespace engine

namespace arena {

/// A banner that slides in with a random word of praise and reports the end of its animation.
class InfoScript : public engine::Component {
public:
    static inline core::Event OnCompleted;
    core::Rgba _bgColor = core::Rgba::White();

    InfoScript();
    void Awake();
    void Launch();
    void OnAnimationComplete();

    template <class V> static void Fields(V& v) { v("_bgColor", &InfoScript::_bgColor); }
    template <class V> static void Operations(V& v) {
        v("Launch", &InfoScript::Launch);
        v("OnAnimationComplete", &InfoScript::OnAnimationComplete);
    }

private:
    engine::Text* _infoLbl = nullptr;
    engine::Image* _infoImage = nullptr;
    engine::Animator* _animator = nullptr;
    int _hashAppearFromLeftWithBounce;
};

}  // namespace arena
