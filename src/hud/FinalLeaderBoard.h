#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"
#include "round/RoundEnd.h"

namespace arena {

class CharacterController;
class EnemyManager;
class Label;

/// The end screen: the banner of the end code (children 2, 3, 4 for codes 0, 1, 2) and the
/// rows under child 1 ranking every character of the round by total points.
class FinalLeaderBoard : public engine::Component {
public:
    void OnEnable();
    /// Shows the banner for `reason` and fills every row.
    void UpdateLabels(RoundEnd reason);

    const std::vector<Label*>& labels() const { return _Labels; }

    /// Scene layout rules, checked by `arena check`.
    void Validate(engine::ValidationContext& check) const;

private:
    EnemyManager* _enemyManager = nullptr;
    std::vector<CharacterController*>* _orderedList = nullptr;
    std::vector<Label*> _Labels;
    engine::GameObject* _WinnerGo = nullptr;
    engine::GameObject* _TimeOutGo = nullptr;
    engine::GameObject* _KilledGo = nullptr;
};

}  // namespace arena
