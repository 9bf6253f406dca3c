/*
 * Fills one row of the results from a character and its 0-based rank. SetPlayer hands both to
 * small helpers, and a widget that is not set is skipped, so a partly wired row still shows the
 * rest.
 */
#include "hud/Label.h"

#include <array>
#include <string>

#include "characters/CharacterController.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace arena {
namespace {
// Both tables are indexed by the 0-based rank, and their seven entries are why the setters accept
// only 0 to 6.
constexpr std::array<const char*, 7> kPlaces{"1st", "2nd", "3rd", "4th", "5th", "6th", "7th"};
constexpr std::array<const char*, 7> kStars{"20", "15", "10", "5", "3", "2", "1"};
}  // namespace

void Label::SetPlayer(CharacterController& player, int position) {
    Colorize(player, position);
    SetPositionText(position);
    SetName(player);
    SetStartText(position);
    if (_KillsText != nullptr) {
        std::string kills = "x";
        kills += std::to_string(player._Victims);
        _KillsText->SetText(kills);
    }
    if (player._IsPlayer && _LabelHighlight != nullptr) _LabelHighlight->SetActive(true);
}

void Label::Colorize(CharacterController& player, int position) {
    // Places 0 to 2 and the player's own row take the character's colour; other rows keep the
    // colour they had.
    if ((player._IsPlayer || position <= 2) && _LabelImg != nullptr) _LabelImg->SetColor(player._Color);
}

void Label::SetPositionText(int position) {
    if (position < 0 || position > 6 || _PositionText == nullptr) return;
    _PositionText->SetText(kPlaces[static_cast<std::size_t>(position)]);
}

void Label::SetName(CharacterController& player) {
    if (_NickText == nullptr) return;
    if (player._IsPlayer) {
        // A player named Bo with 1200 points reads "Bo (1200 pts.)"; other characters show the
        // name alone.
        std::string nick = player._Name;
        nick += " (";
        nick += std::to_string(player.RealPoints());
        nick += " pts.)";
        _NickText->SetText(nick);
    } else {
        _NickText->SetText(player._Name);
    }
}

void Label::SetStartText(int position) {
    if (position < 0 || position > 6 || _StarsText == nullptr) return;
    _StarsText->SetText(kStars[static_cast<std::size_t>(position)]);
}

}  // namespace arena
