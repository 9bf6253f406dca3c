/*
 * Runs one round from set-up to the next scene load. Start places the environment and player, then
 * freezes time behind the intro until Unpause. The end triggers go through AcceptEnd, which lets
 * the first one pass; EndAfterDelay then swaps the play HUD for the end screen and freezes time
 * again. NextScene and RestartScene both start LoadSceneAsync, which reads the scene number from
 * Preferences, so a win has to store its progress before that.
 */
#include "round/GameManager.h"

#include <span>
#include <vector>

#include "characters/CharacterController.h"
#include "characters/EnemyManager.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Services.h"
#include "engine/GameplayEvents.h"
#include "engine/Instance.h"
#include "engine/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "hud/FinalLeaderBoard.h"
#include "hud/LeaderBoard.h"
#include "round/AnalyticsManager.h"
#include "round/Preferences.h"
#include "round/Timer.h"
#include "world/PoorGuy.h"

namespace arena {

GameManager* GameManager::Instance() { return engine::Instance<GameManager>::Get(); }

// Four quarter turns about the up axis. Start uses the index both to pick one and to report it in
// degrees, so the entries must stay in steps of 90 from 0.
GameManager::GameManager()
    : _envRotations{core::Quat::AngleAxis(0.0f, core::Vec3::Up()), core::Quat::AngleAxis(90.0f, core::Vec3::Up()),
                    core::Quat::AngleAxis(180.0f, core::Vec3::Up()), core::Quat::AngleAxis(270.0f, core::Vec3::Up())} {}

void GameManager::Awake() {
    core::Log::SetEnabled(false);
    // Both events are static and can outlive this component, while the handlers capture `this`;
    // the subscription ids are kept so that OnDestroy can remove them before the pointer goes
    // stale.
    _timeOutSubscription = Timer::OnCountDownCompleted.Subscribe([this] { OnTimeOut(); }, this);
    _playerDeadSubscription = CharacterController::OnPlayerDead.Subscribe([this] { OnPlayerDead(); }, this);
    AnalyticsManager::Initialize();
}

void GameManager::OnDestroy() {
    Timer::OnCountDownCompleted.Unsubscribe(_timeOutSubscription);
    CharacterController::OnPlayerDead.Unsubscribe(_playerDeadSubscription);
}

// The order matters here: the player is placed before the camera is shifted by the player's
// position, and the roster is prepared before the report reads its characters. The intro comes
// last and leaves time at scale 0.
void GameManager::Start() {
    _prefs = Preferences::Instance();
    // The upper bound is exclusive, so the draw is 0 to 3. A draw of 2 turns the environment by
    // 180 degrees and is reported as heading 2 * 90 = 180.
    const int heading = core::Random::Shared().Range(0, static_cast<int>(_envRotations.size()));
    _EnvRotation = _envRotations[static_cast<std::size_t>(heading)];
    if (_Environment != nullptr) _Environment->transform().SetRotation(_EnvRotation);

    const int level = _prefs != nullptr ? _prefs->Level() : 0;
    // Stays -1 in the report when there is no player or no spawn point; the player then keeps its
    // position from the scene.
    int spawn = -1;
    if (_SpawnLocations != nullptr && _SpawnLocations->childCount() > 0 && _Player != nullptr) {
        // Level 0 starts at the first spawn point each time; later levels draw one at random.
        spawn = level == 0 ? 0 : core::Random::Shared().Range(0, _SpawnLocations->childCount());
        _Player->transform().SetPosition(_SpawnLocations->GetChild(spawn).position());
    }
    if (_Player != nullptr) {
        if (engine::Camera* cam = engine::Camera::main()) {
            engine::Transform& ct = cam->transform();
            // The camera's scene position serves as an offset from the player: a camera at (0, 10,
            // -8) with the player at (5, 0, 3) ends up at (5, 10, -5).
            ct.SetPosition(ct.position() + _Player->transform().position());
        }
    }
    if (_PoorGuys != nullptr) {
        for (int i = 0; i < _PoorGuys->childCount(); ++i) {
            if (auto* guy = _PoorGuys->GetChild(i).gameObject().GetComponent<PoorGuy>()) guy->Prepare();
        }
    }
    EnemyManager* roster = EnemyManager::Instance();
    if (roster != nullptr) roster->Prepare();
    if (engine::GameplayEvents::listening()) ReportRoundStart(level, heading * 90, spawn, roster);
    OnRoundStart();
    ShowIntroScreen();
}

// Set-up only, and only while someone listens: the character list is built on the heap.
void GameManager::ReportRoundStart(int level, int heading, int spawn, EnemyManager* roster) {
    std::vector<engine::GameplayField> fields;
    std::vector<engine::GameplayRecord> characters;
    if (roster != nullptr) {
        // Each record below holds a span into this vector, so it must not reallocate while it is
        // filled. Three fields per character are reserved up front; adding a field means raising
        // this 3 and the span length together.
        fields.reserve(roster->enemies().size() * 3);
        for (const CharacterController* c : roster->enemies()) {
            const std::size_t first = fields.size();
            fields.emplace_back("name", std::string_view(c->_Name));
            fields.emplace_back("level", c->_Level);
            fields.emplace_back("isPlayer", c->_IsPlayer);
            characters.emplace_back(std::span<const engine::GameplayField>(fields.data() + first, 3));
        }
    }
    // The spans point into the two local vectors, which stay alive until this call returns.
    engine::GameplayEvents::Report("roundStart", {{"level", level},
                                                  {"buildIndex", gameObject().scene().buildIndex()},
                                                  {"heading", heading},
                                                  {"spawn", spawn},
                                                  {"characters", std::span<const engine::GameplayRecord>(characters)}});
}

// Stored levels count from 0 and the events from 1, so a stored 0 is sent as 1, as it is without
// preferences. Preferences caps the level below the largest int, so the + 1 cannot overflow.
void GameManager::OnRoundStart() { AnalyticsManager::FireRoundStartEvent((_prefs ? _prefs->Level() : 0) + 1); }
void GameManager::OnRoundFail() { AnalyticsManager::FireRoundFailEvent((_prefs ? _prefs->Level() : 0) + 1); }
void GameManager::OnRoundComplete() { AnalyticsManager::FireRoundCompleteEvent((_prefs ? _prefs->Level() : 0) + 1); }

void GameManager::ShowIntroScreen() {
    engine::Time::SetTimeScale(0.0f);
    if (_IntroScreen != nullptr) _IntroScreen->SetActive(true);
}

// Undoes ShowIntroScreen: hides the overlay and sets time running at scale 1. Music starts here
// and stops in AcceptEnd.
void GameManager::Unpause() {
    engine::GameplayEvents::Report("tap");
    if (_IntroScreen != nullptr) _IntroScreen->SetActive(false);
    OnRoundStart();
    engine::Time::SetTimeScale(1.0f);
    core::Services::Sound().SetMusic(true);
}

// Only the first end trigger of a round counts: a countdown running out during the wait after
// the last bot fell would otherwise report and advance the stored level a second time.
bool GameManager::AcceptEnd(RoundEnd end) {
    if (_roundEnding) return false;
    // Nothing in this class clears the flag again, so one GameManager accepts a single end; the
    // next round needs a new one.
    _roundEnding = true;
    engine::GameplayEvents::Report("roundEnd", {{"endCode", ToCode(end)}});
    core::Services::Sound().SetMusic(false);
    core::Services::Sound().Play(end == RoundEnd::Won ? core::SoundCue::Win : core::SoundCue::Loss);
    return true;
}

// Also the path for a time-out in first place. The completion event goes out before the level is
// raised, so it names the level just played: with 3 stored it sends 4, and then 4 is stored.
void GameManager::OnEnemiesDead() {
    if (!AcceptEnd(RoundEnd::Won)) return;
    OnRoundComplete();
    if (_prefs != nullptr) _prefs->IncrementLevel();
    if (_Player != nullptr) {
        if (auto* player = _Player->GetComponent<CharacterController>()) player->OnPlayerWon();
    }
    StartRoutine(EndAfterDelay(RoundEnd::Won, 1.0f));
}

// A loss leaves the stored level alone, so the same level comes up again.
void GameManager::OnPlayerDead() {
    if (!AcceptEnd(RoundEnd::PlayerDestroyed)) return;
    OnRoundFail();
    StartRoutine(EndAfterDelay(RoundEnd::PlayerDestroyed, 1.0f));
}

void GameManager::OnTimeOut() {
    // Checked before the leaderboard is read, so a late countdown does no work once the round has
    // ended.
    if (_roundEnding) return;
    LeaderBoard* board = LeaderBoard::Instance();
    // Position 0 is first place and counts as a win. Without a board the -1 falls through to the
    // time-out loss.
    const int p = board != nullptr ? board->PlayerPos() : -1;
    if (p == 0) {
        OnEnemiesDead();
        return;
    }
    // Accepted only on this branch: taking the end before the position check would make
    // OnEnemiesDead refuse the win.
    if (!AcceptEnd(RoundEnd::TimedOut)) return;
    OnRoundFail();
    StartRoutine(EndAfterDelay(RoundEnd::TimedOut, 0.0f));
}

// The end screen's labels are filled after its object is activated, and time is frozen as the last
// step, once the wait is over.
engine::Routine GameManager::EndAfterDelay(RoundEnd end, float waitTime) {
    // A wait of practically zero, as after a time-out, still gives up one frame, so the screens
    // never change inside the trigger's own call.
    if (waitTime < 0.01f) {
        co_await engine::WaitFrame{};
    } else {
        co_await engine::WaitSeconds{waitTime};
    }
    if (_TimerCritical != nullptr) _TimerCritical->SetActive(false);
    if (_KillCounterAndTimer != nullptr) _KillCounterAndTimer->SetActive(false);
    if (_LeaderBoardGo != nullptr) _LeaderBoardGo->SetActive(false);
    if (_NextButton != nullptr) _NextButton->SetActive(true);
    if (_FinalLeaderBoardGo != nullptr) {
        _FinalLeaderBoardGo->SetActive(true);
        if (auto* board = _FinalLeaderBoardGo->GetComponent<FinalLeaderBoard>()) board->UpdateLabels(end);
    }
    engine::Time::SetTimeScale(0.0f);
}

void GameManager::NextScene() {
    // The end screen left the time scale at 0; it is back at 1 before the load begins.
    engine::Time::SetTimeScale(1.0f);
    StartRoutine(LoadSceneAsync());
}

void GameManager::RestartScene() { StartRoutine(LoadSceneAsync()); }

// Polls the load once per frame until it is done or has failed. With no current scene `load` stays
// null and both waits are skipped.
engine::Routine GameManager::LoadSceneAsync() {
    if (_loading) co_return;  // a second press while loading would start a second load
    _loading = true;
    if (_LoadingScreen != nullptr) _LoadingScreen->SetActive(true);
    std::shared_ptr<engine::AsyncOperation> load;
    if (engine::SceneManager::HasCurrent()) {
        load = engine::SceneManager::Current().LoadSceneAsync(_prefs != nullptr ? _prefs->Scene() : 0);
    }
    while (load != nullptr && !load->isDone() && !load->failed()) co_await engine::WaitFrame{};
    // The stored scene does not load (a broken file, a number outside the build list): the
    // failure is on screen, and this scene's own file is loaded again so the game goes on
    // instead of standing on the end screen.
    const int here = gameObject().scene().buildIndex();
    // With scene 5 stored and this scene being 1, a failed load of 5 is followed by a load of 1.
    // If the failed load was already this scene's own, it is not tried again.
    if (load != nullptr && load->failed() && here >= 0 && load->buildIndex() != here) {
        load = engine::SceneManager::Current().LoadSceneAsync(here);
        while (!load->isDone() && !load->failed()) co_await engine::WaitFrame{};
    }
    // Reached after a failure too, so the buttons can start another load.
    _loading = false;
    if (_LoadingScreen != nullptr) _LoadingScreen->SetActive(false);
}

// Both a tap and the Submit shortcut end up here.
void IntroScreen::OnPointerDown() {
    if (GameManager* gm = GameManager::Instance()) gm->Unpause();
}

Level* Level::Instance() { return engine::Instance<Level>::Get(); }

PlayerController* PlayerController::Instance() { return engine::Instance<PlayerController>::Get(); }

void PlayerController::Awake() { _rigidbody = GetComponent<engine::Rigidbody>(); }

// Reports each problem and carries on, so one check lists them all. Start tolerates several of
// these gaps silently, which makes this the place where they show.
void GameManager::Validate(engine::ValidationContext& check) const {
    if (_Player == nullptr || _Player->GetComponent<CharacterController>() == nullptr) {
        check.FieldProblem("_Player", "needs the player's character (with a CharacterController)");
    }
    if (_SpawnLocations == nullptr || _SpawnLocations->childCount() == 0) {
        check.FieldProblem("_SpawnLocations", "needs at least one spawn point as a child");
    }
    if (_FinalLeaderBoardGo == nullptr || _FinalLeaderBoardGo->GetComponent<FinalLeaderBoard>() == nullptr) {
        check.FieldProblem("_FinalLeaderBoardGo", "needs the end screen (with a FinalLeaderBoard)");
    }
    // The group itself may be absent; a child without a PoorGuy is reported because Start would
    // just skip it.
    if (_PoorGuys != nullptr) {
        for (const engine::Transform* child : _PoorGuys->children()) {
            if (child->gameObject().GetComponent<PoorGuy>() == nullptr) {
                check.FieldProblem("_PoorGuys", "child '" + child->gameObject().name() + "' has no PoorGuy");
            }
        }
    }
    if (_GrassPool == nullptr) check.FieldProblem("_GrassPool", "needs the grass effect pool");
    if (_SparkFxPool == nullptr) check.FieldProblem("_SparkFxPool", "needs the spark effect pool");
}

}  // namespace arena
