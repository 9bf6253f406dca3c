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

/// A screen text showing a random word of praise each time it is enabled.
class TextPopperCanvas : public engine::Component {
public:
    engine::Text* _Text = nullptr;
    void Start();
    void OnEnable();
    template <class V> static void Fields(V& v) { v("_Text", &TextPopperCanvas::_Text); }
};

/// Hides `_TextParentGO` when the praise animation ends.
class TextPoppertCanvasDeactivator : public engine::Component {
public:
    engine::GameObject* _TextParentGO = nullptr;
    void OnAnimationComplete();
    template <class V> static void Fields(V& v) { v("_TextParentGO", &TextPoppertCanvasDeactivator::_TextParentGO); }
    template <class V> static void Operations(V& v) {
        v("OnAnimationComplete", &TextPoppertCanvasDeactivator::OnAnimationComplete);
    }
};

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
