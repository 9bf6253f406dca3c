/*
 * Prepares and fills the end screen in two steps. OnEnable finds the rows and banners by child
 * index, hides the banners and sorts the enemy manager's list. UpdateLabels then shows one banner
 * and gives each row the character of its rank. It uses what OnEnable stored, so the object must
 * be enabled first.
 */
#include "hud/FinalLeaderBoard.h"

#include "characters/EnemyManager.h"
#include "hud/CharacterRanking.h"
#include "hud/Label.h"

namespace arena {

void FinalLeaderBoard::OnEnable() {
    _Labels.clear();
    engine::Transform& t = transform();
    if (t.childCount() > 1) t.GetChild(1).gameObject().GetComponentsInChildren<Label>(_Labels);
    // A missing child becomes null, which the later banner steps skip.
    auto child = [&t](int i) { return t.childCount() > i ? &t.GetChild(i).gameObject() : nullptr; };
    _WinnerGo = child(2);
    _TimeOutGo = child(3);
    _KilledGo = child(4);
    for (engine::GameObject* banner : {_WinnerGo, _TimeOutGo, _KilledGo}) {
        if (banner != nullptr) banner->SetActive(false);
    }
    _enemyManager = EnemyManager::Instance();
    if (_enemyManager != nullptr) {
        // The sort reorders the manager's own list, and _orderedList points at that list, not at a
        // copy. UpdateLabels does not sort again.
        SortByTotalPoints(_enemyManager->enemies());
        _orderedList = &_enemyManager->enemies();
    }
}

void FinalLeaderBoard::UpdateLabels(RoundEnd reason) {
    engine::GameObject* banner = reason == RoundEnd::PlayerDestroyed ? _KilledGo
                                 : reason == RoundEnd::TimedOut      ? _TimeOutGo
                                 : reason == RoundEnd::Won           ? _WinnerGo
                                                                     : nullptr;
    // A reason other than the three tested shows no banner, but the rows are still filled.
    if (banner != nullptr) banner->SetActive(true);
    if (_orderedList == nullptr) return;
    // Rows beyond the number of characters are left as the scene made them.
    for (std::size_t i = 0; i < _Labels.size() && i < _orderedList->size(); ++i) {
        _Labels[i]->SetPlayer(*(*_orderedList)[i], static_cast<int>(i));
    }
}

void FinalLeaderBoard::Validate(engine::ValidationContext& check) const {
    const engine::Transform& t = gameObject().transform();
    // Index 4 is the highest in use, hence five children. The early return keeps GetChild(1) from
    // running on a short list.
    if (t.childCount() < 5) {
        check.Problem("the end screen needs its rows as child 1 and the three banners as children 2 to 4");
        return;
    }
    std::vector<Label*> rows;
    t.GetChild(1).gameObject().GetComponentsInChildren<Label>(rows, true);
    if (rows.empty()) check.Problem("the end screen has no rows (Label components under child 1)");
}

}  // namespace arena
