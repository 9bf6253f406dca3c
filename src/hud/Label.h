#pragma once

#include "engine/Component.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace arena {

class CharacterController;

/// One row of the end screen: place, stars, name (with the player's total) and kills.
class Label : public engine::Component {
public:
    engine::Image* _LabelImg = nullptr;
    engine::Text* _PositionText = nullptr;
    engine::Text* _NickText = nullptr;
    engine::Text* _StarsText = nullptr;
    engine::Text* _KillsText = nullptr;
    engine::GameObject* _LabelHighlight = nullptr;

    /// Fills the row for `player` at the 0-based `position`.
    void SetPlayer(CharacterController& player, int position);

    template <class V> static void Fields(V& v) {
        v("_LabelImg", &Label::_LabelImg);
        v("_PositionText", &Label::_PositionText);
        v("_NickText", &Label::_NickText);
        v("_StarsText", &Label::_StarsText);
        v("_KillsText", &Label::_KillsText);
        v("_LabelHighlight", &Label::_LabelHighlight);
    }

private:
    void Colorize(CharacterController& player, int position);
    void SetPositionText(int position);
    void SetName(CharacterController& player);
    void SetStartText(int position);
};

}  // namespace arena
