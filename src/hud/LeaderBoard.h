#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/Rgba.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
class Text;
class Image;
class RectTransform;
}  // namespace engine

namespace arena {

class CharacterController;
class EnemyManager;

/// The live top-four board: the three best totals and, when the player ranks below third, a
/// fourth row for the player. Re-sorts the roster's list of characters in play once per second
/// of game time; rows shift left in proportion to the total.
class LeaderBoard : public engine::Component {
public:
    static LeaderBoard* Instance();

    core::Rgba _WhiteText{0, 0, 0, 0};

    /// Binds the four rows (children 0..3) and starts the refresh cycle.
    void Prepare();
    /// Sorts, then the player's 0-based rank; -1 when the player is not listed.
    int PlayerPos();

    /// Scene layout rules, checked by `arena check`.
    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) { v("_WhiteText", &LeaderBoard::_WhiteText); }

    struct Row {
        engine::GameObject* go = nullptr;
        engine::RectTransform* rect = nullptr;
        engine::Text* textField = nullptr;
        std::string text;  // reused buffer
        engine::Image* image = nullptr;
    };
    const std::array<Row, 4>& rows() const { return _rows; }

private:
    engine::Routine UpdateBoard();
    void SortCharacters();
    void DisableNotRequiredTexts();
    void SetTextsAndPositions();
    void ColorizePlayer();
    void FillRow(Row& row, CharacterController& c);

    std::vector<CharacterController*>* _orderedList = nullptr;
    EnemyManager* _enemyManager = nullptr;
    int _playerPos = -1;
    const float _alpha = 0.6f;
    const float _updateInterval = 1.0f;
    const std::string _ptsStr = "pts. - ";
    const int _foodMax = 15000;
    const int _foodMin = 0;
    const int _xMax = -300;
    const int _xMin = 0;
    std::array<Row, 4> _rows;
};

}  // namespace arena
