#pragma once

#include "engine/Component.h"

namespace engine {
class Text;
}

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

}  // namespace arena
