/*
 * Keeps a four-row ranking of the living characters up to date. Prepare binds the rows and starts
 * a routine that sorts, resets which rows are visible, fills them and then highlights the player.
 * The steps share _orderedList, which points at the manager's own list, and their order matters
 * because filling a row resets the colours that the highlight changes.
 */
#include "hud/LeaderBoard.h"

#include <charconv>

#include "characters/CharacterController.h"
#include "characters/EnemyManager.h"
#include "engine/Instance.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hud/CharacterRanking.h"
#include "round/MathHelper.h"

namespace arena {

LeaderBoard* LeaderBoard::Instance() { return engine::Instance<LeaderBoard>::Get(); }

void LeaderBoard::Prepare() {
    _enemyManager = EnemyManager::Instance();
    // Rows without a child keep null pointers, which the later steps test for.
    for (int k = 0; k < 4 && k < transform().childCount(); ++k) {
        Row& row = _rows[static_cast<std::size_t>(k)];
        row.go = &transform().GetChild(k).gameObject();
        row.textField = row.go->GetComponentInChildren<engine::Text>(true);
        row.rect = row.go->GetComponent<engine::RectTransform>();
        row.image = row.go->GetComponent<engine::Image>();
        // Reserving space here lets the repeated refills reuse the buffer while the text fits in
        // 64 characters.
        row.text.reserve(64);
        if (row.textField != nullptr) row.textField->Reserve(64);
    }
    // Each call to Prepare starts another refresh cycle, so call it once per board.
    StartRoutine(UpdateBoard());
}

engine::Routine LeaderBoard::UpdateBoard() {
    while (true) {
        SortCharacters();
        DisableNotRequiredTexts();
        SetTextsAndPositions();
        ColorizePlayer();
        co_await engine::WaitSeconds{_updateInterval};
    }
}

void LeaderBoard::SortCharacters() {
    // Without a manager _orderedList stays null, and the other steps treat that as an empty list.
    if (_enemyManager == nullptr) return;
    SortByTotalPoints(_enemyManager->enemiesAlive());
    _orderedList = &_enemyManager->enemiesAlive();
}

int LeaderBoard::PlayerPos() {
    // Sorting first makes the index match the current totals. When no player is found, _playerPos
    // keeps the last rank.
    SortCharacters();
    if (_orderedList == nullptr) return -1;
    for (std::size_t i = 0; i < _orderedList->size(); ++i) {
        if ((*_orderedList)[i]->_IsPlayer) {
            _playerPos = static_cast<int>(i);
            return _playerPos;
        }
    }
    return -1;
}

void LeaderBoard::DisableNotRequiredTexts() {
    // All rows are hidden first so that one no longer needed disappears. The fourth is switched on
    // again in SetTextsAndPositions.
    for (Row& row : _rows) {
        if (row.go != nullptr) row.go->SetActive(false);
    }
    const std::size_t n = _orderedList != nullptr ? _orderedList->size() : 0;
    for (std::size_t k = 0; k < 3 && k < n; ++k) {
        if (_rows[k].go != nullptr) _rows[k].go->SetActive(true);
    }
}

void LeaderBoard::FillRow(Row& row, CharacterController& c) {
    const int total = c.RealPoints();
    row.text.clear();
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, total).ptr;
    row.text.append(digits, end);
    // Total 1200 and the name Bo give "1200pts. - Bo".
    row.text.append(_ptsStr);
    row.text.append(c._Name);
    if (row.textField != nullptr) {
        row.textField->SetText(row.text);
        row.textField->SetColor(_WhiteText);
    }
    if (row.rect != nullptr) {
        core::Vec2 pos = row.rect->anchoredPosition();
        // Totals from 0 to 15000 correspond to x from 0 to -300, so 7500 belongs at -150.
        pos.x = MathHelper::Remap(static_cast<float>(total), static_cast<float>(_foodMin), static_cast<float>(_foodMax),
                                  static_cast<float>(_xMin), static_cast<float>(_xMax));
        row.rect->SetAnchoredPosition(pos);
    }
    if (row.image != nullptr) row.image->SetColor({c._Color.r, c._Color.g, c._Color.b, _alpha});
}

void LeaderBoard::SetTextsAndPositions() {
    const int n = _orderedList != nullptr ? static_cast<int>(_orderedList->size()) : 0;
    if (n <= 0) return;
    for (int k = 0; k < 3 && k < n; ++k)
        FillRow(_rows[static_cast<std::size_t>(k)], *(*_orderedList)[static_cast<std::size_t>(k)]);
    // With fewer than three characters, the rows above already show everyone.
    if (n < 3) return;
    const int p = PlayerPos();
    // Ranks 0 to 2 already have a row, so only a living player at rank 3 or beyond gets the extra
    // one.
    if (p == -1 || p < 3 || (*_orderedList)[static_cast<std::size_t>(p)]->_Dead) return;
    if (_rows[3].go != nullptr) _rows[3].go->SetActive(true);
    FillRow(_rows[3], *(*_orderedList)[static_cast<std::size_t>(p)]);
}

void LeaderBoard::ColorizePlayer() {
    const int p = PlayerPos();
    // A rank other than -1 means PlayerPos found a list, so _orderedList is not null here.
    if (p == -1 || (*_orderedList)[static_cast<std::size_t>(p)]->_Dead) return;
    // Rank 1 uses row 1, while rank 6 uses row 3, the extra one.
    Row& row = _rows[static_cast<std::size_t>(p < 3 ? p : 3)];
    if (row.textField != nullptr) row.textField->SetColor(_WhiteText);
    if (row.image != nullptr) {
        const core::Rgba c = row.image->color();
        // Keeps the colour set by FillRow and raises only the alpha, from 0.6 to 1, so the
        // player's row stands out.
        row.image->SetColor({c.r, c.g, c.b, 1.0f});
    }
}

void LeaderBoard::Validate(engine::ValidationContext& check) const {
    const engine::Transform& t = gameObject().transform();
    // Stricter than Prepare, which accepts fewer children. Returning here keeps the loop below
    // from asking for a row that does not exist.
    if (t.childCount() != 4) {
        check.Problem("the live board needs exactly four rows as children, has " + std::to_string(t.childCount()));
        return;
    }
    for (int k = 0; k < 4; ++k) {
        const engine::GameObject& row = t.GetChild(k).gameObject();
        if (row.GetComponent<engine::Image>() == nullptr || row.GetComponent<engine::RectTransform>() == nullptr ||
            row.GetComponentInChildren<engine::Text>(true) == nullptr) {
            check.Problem("row '" + row.name() + "' needs an image, a layout rectangle and a text");
        }
    }
}

}  // namespace arena
