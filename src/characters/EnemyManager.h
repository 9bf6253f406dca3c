#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/Rgba.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace arena {

class CharacterController;

/// The round's roster: names, colours and prepares the bots placed under `_EnemiesTrans`,
/// appends the player, counts the bots' deaths and declares the win when the last one is gone.
class EnemyManager : public engine::Component {
public:
    static EnemyManager* Instance();

    float _EnemyPointsMultiplier = 3.0f;
    engine::Transform* _EnemiesTrans = nullptr;
    std::vector<core::Rgba> _Colors;

    void Awake();
    void OnDestroy();

    /// Round set-up: bots first (in child order), then the player; then the live board.
    void Prepare();
    void OnEnemyDead(CharacterController* enemy);
    void OnTimeOut();

    /// Characters in play (the live board sorts this list in place).
    std::vector<CharacterController*>& enemiesAlive() { return _enemiesAlive; }
    /// Every character of the round (the final ranking sorts this list in place).
    std::vector<CharacterController*>& enemies() { return _enemies; }
    int numEnemies() const { return _numEnemies; }
    static constexpr std::size_t kNameCount = 28;
    static const std::array<const char*, kNameCount>& BuiltInNames();

    /// Scene layout rules, checked by `arena check`: no more bots than names.
    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) {
        v("_EnemyPointsMultiplier", &EnemyManager::_EnemyPointsMultiplier);
        v("_EnemiesTrans", &EnemyManager::_EnemiesTrans);
        v("_Colors", &EnemyManager::_Colors);
    }

private:
    void GenerateEnemies();
    std::string GetName();
    core::Rgba GetColor();

    std::vector<CharacterController*> _enemiesAlive;
    std::vector<CharacterController*> _enemies;
    int _numEnemies = 0;
    std::vector<int> _occupiedNames;
    core::EventSubscription _timeOutSubscription = 0;
};

}  // namespace arena
