/*
 * Sets up the round's characters and tracks which are still in play. Prepare fills two lists, bots
 * first and then the player; deaths shrink only the living one, while the other keeps everyone for
 * the ranking. _numEnemies counts bots alone, so the player's place in the lists never delays the
 * win. When the timer runs out, the characters still listed as living are told to stop.
 */
#include "characters/EnemyManager.h"

#include <algorithm>

#include "characters/CharacterController.h"
#include "core/ConfigError.h"
#include "core/Random.h"
#include "engine/Instance.h"
#include "engine/Transform.h"
#include "hud/LeaderBoard.h"
#include "round/GameManager.h"
#include "round/Timer.h"

namespace arena {

const std::array<const char*, EnemyManager::kNameCount>& EnemyManager::BuiltInNames() {
    static const std::array<const char*, kNameCount> names{
        "Blaze",  "Nova",     "Pixel",  "Rocket",  "Ziggy",  "Mango",  "Turbo", "Echo",    "Frosty", "Comet",
        "Bandit", "Pepper",   "Shadow", "Dizzy",   "Noodle", "Sparky", "Gizmo", "Bubbles", "Rascal", "Viper",
        "Jelly",  "Whiskers", "Tank",   "Biscuit", "Zoom",   "Pickle", "Cosmo", "Waffles"};
    return names;
}

EnemyManager* EnemyManager::Instance() { return engine::Instance<EnemyManager>::Get(); }

void EnemyManager::Awake() {
    _timeOutSubscription = Timer::OnCountDownCompleted.Subscribe([this] { OnTimeOut(); }, this);
}

void EnemyManager::OnDestroy() { Timer::OnCountDownCompleted.Unsubscribe(_timeOutSubscription); }

void EnemyManager::Prepare() {
    GenerateEnemies();
    if (GameManager* gm = GameManager::Instance()) {
        if (gm->_Player != nullptr) {
            if (auto* player = gm->_Player->GetComponent<CharacterController>()) {
                _enemies.push_back(player);
                _enemiesAlive.push_back(player);
            }
        }
    }
    // The board is prepared last, once both lists hold the bots and the player.
    if (LeaderBoard* board = LeaderBoard::Instance()) board->Prepare();
}

void EnemyManager::GenerateEnemies() {
    if (_EnemiesTrans == nullptr) return;
    _EnemiesTrans->gameObject().SetActive(true);
    _numEnemies = _EnemiesTrans->childCount();
    // GetName draws until it finds an unused name, so with more than 28 bots it would never
    // return; set-up stops here instead.
    if (static_cast<std::size_t>(_numEnemies) > kNameCount) throw core::ConfigError("Not enough names for bots");
    // The lists only grow at set-up; reserve so later pushes never reallocate during play.
    _enemiesAlive.reserve(static_cast<std::size_t>(_numEnemies) + 1);
    // One place more than the bots, for the player that Prepare appends.
    _enemies.reserve(static_cast<std::size_t>(_numEnemies) + 1);
    for (int i = 0; i < _numEnemies; ++i) {
        CharacterController* c = _EnemiesTrans->GetChild(i).gameObject().GetComponent<CharacterController>();
        if (c == nullptr) continue;
        _enemiesAlive.push_back(c);
        _enemies.push_back(c);
        c->SetName(GetName());
        c->_Color = GetColor();
        // Called after the name and colour are set, because Prepare paints the bot and creates its
        // arrow from them.
        c->Prepare();
    }
}

std::string EnemyManager::GetName() {
    const int count = static_cast<int>(kNameCount);
    int index;
    // Draws again while the index is taken, which keeps names unique within this roster. Colours
    // have no such check and may repeat.
    do {
        index = core::Random::Shared().Range(0, count);
    } while (std::find(_occupiedNames.begin(), _occupiedNames.end(), index) != _occupiedNames.end());
    _occupiedNames.push_back(index);
    return BuiltInNames()[static_cast<std::size_t>(index)];
}

core::Rgba EnemyManager::GetColor() {
    if (_Colors.empty()) return core::Rgba::White();
    return _Colors[static_cast<std::size_t>(core::Random::Shared().Range(0, static_cast<int>(_Colors.size())))];
}

void EnemyManager::OnEnemyDead(CharacterController* enemy) {
    --_numEnemies;
    // Removed from the living list only; _enemies keeps the dead bot for the final ranking.
    _enemiesAlive.erase(std::remove(_enemiesAlive.begin(), _enemiesAlive.end(), enemy), _enemiesAlive.end());
    if (_numEnemies <= 0) {
        if (GameManager* gm = GameManager::Instance()) gm->OnEnemiesDead();
    }
}

void EnemyManager::Validate(engine::ValidationContext& check) const {
    // Applies the same limit as GenerateEnemies, so a scene with 29 bots is reported by the check
    // before a round throws.
    if (_EnemiesTrans != nullptr && static_cast<std::size_t>(_EnemiesTrans->childCount()) > kNameCount) {
        check.FieldProblem("_EnemiesTrans", std::to_string(_EnemiesTrans->childCount()) + " bots but " +
                                                std::to_string(kNameCount) + " names: Not enough names for bots");
    }
}

void EnemyManager::OnTimeOut() {
    for (CharacterController* c : _enemiesAlive) c->OnTimeOut();
}

}  // namespace arena
