#pragma once

#include <array>

#include "core/Event.h"
#include "core/Quat.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"
#include "round/RoundEnd.h"

namespace arena {

class EnemyManager;
class Pool;
class Preferences;

/// The round director: sets a round up behind the intro, waits for one of its three ends
/// (every bot destroyed, the player destroyed, the countdown run out), shows the end screen
/// and loads the next scene. Also the scene's hub of shared references.
///
/// End codes: 0 the player won, 1 time-out not first, 2 the player was destroyed.
class GameManager : public engine::Component {
public:
    /// Runs before every other component, so the round set-up precedes all other starts.
    static constexpr int ExecutionOrder = -1000;
    static GameManager* Instance();

    engine::GameObject* _Player = nullptr;
    Pool* _GrassPool = nullptr;
    Pool* _SparkFxPool = nullptr;
    engine::GameObject* _Arrow = nullptr;
    engine::GameObject* _CanvasArrows = nullptr;
    engine::GameObject* _IntroScreen = nullptr;
    engine::GameObject* _NextButton = nullptr;
    engine::GameObject* _Timer = nullptr;
    engine::GameObject* _TimerCritical = nullptr;
    engine::GameObject* _KillCounterAndTimer = nullptr;
    engine::Transform* _SpawnLocations = nullptr;
    engine::GameObject* _LoadingScreen = nullptr;
    engine::GameObject* _Environment = nullptr;
    engine::Transform* _PoorGuys = nullptr;
    engine::GameObject* _LeaderBoardGo = nullptr;
    engine::GameObject* _FinalLeaderBoardGo = nullptr;
    core::Quat _EnvRotation = core::Quat::Identity();

    GameManager();
    void Awake();
    void Start();
    void OnDestroy();

    void OnEnemiesDead();
    void OnPlayerDead();
    void OnTimeOut();
    void Unpause();
    void NextScene();
    void RestartScene();

    /// True once an end trigger was accepted; later triggers of the same round are ignored.
    bool roundEnding() const { return _roundEnding; }

    /// Scene layout rules, checked by `arena check`.
    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) {
        v("_Player", &GameManager::_Player);
        v("_GrassPool", &GameManager::_GrassPool);
        v("_SparkFxPool", &GameManager::_SparkFxPool);
        v("_Arrow", &GameManager::_Arrow);
        v("_CanvasArrows", &GameManager::_CanvasArrows);
        v("_IntroScreen", &GameManager::_IntroScreen);
        v("_NextButton", &GameManager::_NextButton);
        v("_Timer", &GameManager::_Timer);
        v("_TimerCritical", &GameManager::_TimerCritical);
        v("_KillCounterAndTimer", &GameManager::_KillCounterAndTimer);
        v("_SpawnLocations", &GameManager::_SpawnLocations);
        v("_LoadingScreen", &GameManager::_LoadingScreen);
        v("_Environment", &GameManager::_Environment);
        v("_PoorGuys", &GameManager::_PoorGuys);
        v("_LeaderBoardGo", &GameManager::_LeaderBoardGo);
        v("_FinalLeaderBoardGo", &GameManager::_FinalLeaderBoardGo);
        v("_EnvRotation", &GameManager::_EnvRotation);
    }
    template <class V> static void Operations(V& v) {
        v("NextScene", &GameManager::NextScene);
        v("RestartScene", &GameManager::RestartScene);
        v("Unpause", &GameManager::Unpause);
    }

private:
    void OnRoundStart();
    void OnRoundFail();
    void OnRoundComplete();
    void ShowIntroScreen();
    /// Takes the first end trigger of a round (reported as the round's end) and refuses later ones.
    bool AcceptEnd(RoundEnd end);
    void ReportRoundStart(int level, int heading, int spawn, EnemyManager* roster);
    engine::Routine EndAfterDelay(RoundEnd end, float waitTime);
    engine::Routine LoadSceneAsync();

    Preferences* _prefs = nullptr;
    std::array<core::Quat, 4> _envRotations;
    core::EventSubscription _timeOutSubscription = 0;
    core::EventSubscription _playerDeadSubscription = 0;
    bool _roundEnding = false;
    bool _loading = false;
};

/// The tap-to-start overlay: a press anywhere on it leaves the intro.
class IntroScreen : public engine::Component {
public:
    void OnPointerDown();
    template <class V> static void Operations(V& v) { v("OnPointerDown", &IntroScreen::OnPointerDown); }
};

/// Marks a scene as a level.
class Level : public engine::Component {
public:
    static Level* Instance();
};

/// Marks the player's object; caches its rigid body.
class PlayerController : public engine::Component {
public:
    static PlayerController* Instance();
    void Awake();

private:
    engine::Component* _rigidbody = nullptr;
};

}  // namespace arena
