/*
 * Runs a character from set-up to death: Awake gathers its sibling components, Prepare binds them
 * to the round, and the physics callbacks then drive play. Contacts read _Level to choose their
 * outcome, and gains go through AddPoints, which can raise _Level and so change how later contacts
 * end. Player and bots share the class: _IsPlayer decides who gets sound, vibration and pop-up
 * text, and who turns round through AI instead. Awake has to run before Prepare, which uses the
 * pointers it stores. Once Die has set _Dead, movement input is no longer passed on.
 */
#include "characters/CharacterController.h"

#include <optional>

#include "characters/AI.h"
#include "characters/CodeRules.h"
#include "characters/Destructor.h"
#include "characters/EnemyManager.h"
#include "characters/FollowingArrow.h"
#include "characters/Mover.h"
#include "characters/Nationalism.h"
#include "characters/Sizer.h"
#include "core/HapticsService.h"
#include "core/Log.h"
#include "core/Services.h"
#include "engine/GameplayEvents.h"
#include "engine/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "hud/TextPopperWorldCanvas.h"
#include "round/GameManager.h"
#include "round/Preferences.h"
#include "world/Destructible.h"
#include "world/Pool.h"
#include "world/PoorGuy.h"

namespace arena {
namespace {

using Rules = CodeRules;

}  // namespace

void CharacterController::Awake() {
    _mover = GetComponent<Mover>();
    _sizer = GetComponent<Sizer>();
    _ai = GetComponent<AI>();
    _nationalism = GetComponent<Nationalism>();
    _followingArrow = GetComponent<FollowingArrow>();
    _destructor = GetComponent<Destructor>();
    _ownCollider = GetComponentInChildren<engine::Collider>(true);
    _mainRenderer = GetComponentInChildren<engine::MeshRenderer>(true);
    _progressImage = GetComponentInChildren<engine::Image>(true);
    if (transform().childCount() > 0) {
        engine::Transform& holder = transform().GetChild(0);
        // The growth effect is looked for only on the first child of child 0; without one,
        // _growthFx stays null and a level-up plays no effect.
        if (holder.childCount() > 0) _growthFx = holder.GetChild(0).gameObject().GetComponent<engine::ParticleSystem>();
    }
    if (_IsPlayer) {
        _vibrateSubscription = Preferences::OnVibrateChange.Subscribe([this] { OnVibrateChange(); }, this);
    }
}

// Only the player prepares itself here. A bot waits for EnemyManager::GenerateEnemies, which gives
// it a name and colour first and then calls Prepare.
void CharacterController::Start() {
    if (_IsPlayer) Prepare();
}

void CharacterController::OnDestroy() {
    // Bots never subscribe in Awake, so their handle is still 0 and there is nothing to undo.
    if (_vibrateSubscription != 0) Preferences::OnVibrateChange.Unsubscribe(_vibrateSubscription);
}

// _Color and the object's name must be set before this runs: ColorizeStuff paints with the colour,
// and the arrow made by FollowingArrow::Prepare copies both.
void CharacterController::Prepare() {
    _textPopper = TextPopperWorldCanvas::Instance();
    if (GameManager* gm = GameManager::Instance()) {
        _grassPool = gm->_GrassPool;
        _sparkFxPool = gm->_SparkFxPool;
    }
    if (_IsPlayer) {
        // The event only tells of later changes, so the current setting is fetched once by hand.
        OnVibrateChange();
    } else {
        if (_nationalism != nullptr) _nationalism->Prepare();
        if (_followingArrow != nullptr) _followingArrow->Prepare();
        if (_ai != nullptr) _ai->Continue();
        // The multiplier starts at 0, so a bot's gains come to nothing until this copy is made
        // from the roster.
        if (EnemyManager* roster = EnemyManager::Instance()) _enemyPointsMultiplier = roster->_EnemyPointsMultiplier;
    }
    ColorizeStuff();
}

void CharacterController::SetName(const std::string& v) {
    _Name = v;
    gameObject().SetName(v);
}

void CharacterController::OnVibrateChange() {
    if (Preferences* prefs = Preferences::Instance()) _vibrate = prefs->Vibrate();
}

void CharacterController::ColorizeStuff() {
    // Bounded by the list's size as well as by 5, so a short list is painted as far as it goes;
    // Validate reports it.
    for (std::size_t i = 0; i < _partsRenderers.size() && i < 5; ++i) {
        if (_partsRenderers[i] != nullptr) _partsRenderers[i]->material().color = _Color;
    }
    if (_progressImage != nullptr) _progressImage->SetColor(_Color);
}

int CharacterController::PointsForLevel(int level) const {
    // Clamped to 0..5 to stay inside the six-entry table: level 7 reads entry 5 (500), a negative
    // level entry 0 (170).
    return _pointsForLevel[static_cast<std::size_t>(std::min(std::max(level, 0), 5))];
}

// AddPoints subtracts each threshold as it is passed, so this adds them back. Level 2 with 40
// points gives 40 + 170 + 220 = 430.
int CharacterController::RealPoints() const {
    int total = _Points;
    for (int i = 0; i < _Level; ++i) total += PointsForLevel(i);
    return total;
}

int CharacterController::LevelForCode(int code) const {
    if (Rules::IsPropCode(code)) return Rules::kCodes[static_cast<std::size_t>(code)].level;
    core::Log::Warning("Wrong level for code object");
    return 0;
}

int CharacterController::PointsForCode(int code) const {
    if (Rules::IsPropCode(code)) return Rules::kCodes[static_cast<std::size_t>(code)].value;
    // A character's code, 100, lies outside the prop table, so its value is kept apart and tested
    // after the range check that guards the index.
    if (code == Rules::_enemyTag) return Rules::_enemyValue;
    core::Log::Warning("Wrong points for code object");
    return 0;
}

void CharacterController::OnMoveStarted() {
    if (!_Dead && _mover != nullptr) _mover->OnMoveStarted();
}

void CharacterController::OnMoveContinues(float angle, float magnitude) {
    if (!_Dead && _mover != nullptr) _mover->OnMoveContinues(angle, magnitude);
}

void CharacterController::OnMoveCompleted() {
    if (!_Dead && _mover != nullptr) _mover->OnMoveCompleted();
}

// The player is halted through its Mover, a bot through its AI, which would otherwise go on
// choosing headings.
void CharacterController::OnTimeOut() {
    if (_IsPlayer) {
        if (_mover != nullptr) _mover->ExtraStop();
    } else if (_ai != nullptr) {
        _ai->ExtraStop();
    }
}

void CharacterController::OnPlayerWon() {
    if (_mover != nullptr) _mover->ExtraStop();
}

void CharacterController::VibrateIfAllowed() {
    if (_IsPlayer && _vibrate) core::Services::Haptics().Vibrate();
}

// Only the player's own moments are heard: bots gain points all the time, out of view.
void CharacterController::PlaySound(core::SoundCue cue) const {
    if (_IsPlayer) core::Services::Sound().Play(cue);
}

// The player feels the bounce and keeps its own steering; a bot has no one to steer it away, so
// its AI turns it back.
void CharacterController::Bounce() {
    if (_IsPlayer) {
        VibrateIfAllowed();
    } else if (_ai != nullptr) {
        _ai->ReverseCourse();
    }
}

void CharacterController::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    if (o.tag() == Rules::_0Tag) {
        const core::Vec3 p = o.transform().position();
        o.SetActive(false);
        engine::GameplayEvents::Report("grass", {{"who", std::string_view(_Name)}});
        PlaySound(core::SoundCue::Grass);
        // Spawned over the tuft's x and z but at a fixed height of 1, whatever the tuft's own
        // height.
        if (_grassPool != nullptr) _grassPool->Spawn({p.x, 1.0f, p.z});
        AddPoints(Rules::GrassValue());
    } else if (o.tag() == Rules::_2Tag) {
        engine::GameplayEvents::Report("pedestrian", {{"who", std::string_view(_Name)}});
        PlaySound(core::SoundCue::Pedestrian);
        if (auto* pedestrian = o.GetComponent<PoorGuy>()) pedestrian->BreakDown();
        AddPoints(Rules::PedestrianValue());
        VibrateIfAllowed();
    }
}

void CharacterController::OnCollisionEnter(const engine::Collision& collision) {
    // GetContact(0) is read below, so a collision without contacts has to leave first.
    if (collision.contactCount() == 0) return;
    engine::GameObject& other = *collision.gameObject;
    const std::optional<int> code = Rules::TagCode(other.tag());
    // Tags that are not numbers end here. The floor (102) and pedestrian fragments (104) do parse
    // but match no branch below, so they have no effect either.
    if (!code) return;
    const core::Vec3 hit = collision.GetContact(0).point;
    if (*code == Rules::_enemyTag) {
        CharacterController* enemy = other.GetComponentInParent<CharacterController>();
        if (enemy == nullptr) return;
        VibrateIfAllowed();
        // Each character settles only its own side, by level and not by points. When level 2 meets
        // level 3, the handler of the first makes it die and the handler of the second scores the
        // kill; neither changes the other's state.
        if (_Level < enemy->_Level) {
            if (_Dead) return;  // two fatal contacts in one step: die once
            Die(enemy->_Name);
            if (_destructor != nullptr) _destructor->BreakDown(hit);
        } else if (_Level > enemy->_Level) {
            engine::GameplayEvents::Report("kill", {{"killer", std::string_view(_Name)},
                                                    {"victim", std::string_view(enemy->_Name)},
                                                    {"killerLevel", _Level},
                                                    {"victimLevel", enemy->_Level}});
            PlaySound(core::SoundCue::Kill);
            AddPoints(PointsForCode(Rules::_enemyTag));
            OnEnemyKilled();
        } else {
            ReportBounce(other.tag());
            // Bounce is not called here because the vibration was already given above for every
            // character contact; the player would get it twice.
            if (!_IsPlayer && _ai != nullptr) _ai->ReverseCourse();
        }
    } else if (*code == Rules::_wallTag) {
        ReportBounce(other.tag());
        Bounce();
    } else if (Rules::IsPropCode(*code)) {
        Destructible* prop = other.GetComponent<Destructible>();
        if (prop == nullptr) return;  // a code tag without a prop is ignored: no bounce either
        // Reaching the needed level is enough. Code 9 needs level 4: at level 3 the character
        // bounces, at level 4 the prop breaks and is worth 100 points.
        if (_Level < LevelForCode(*code)) {
            ReportBounce(other.tag());
            Bounce();
            return;
        }
        engine::GameplayEvents::Report(
            "prop", {{"who", std::string_view(_Name)}, {"code", *code}, {"levelNeeded", LevelForCode(*code)}});
        PlaySound(core::SoundCue::Prop);
        prop->BreakDown(hit, other.transform().position());
        AddPoints(PointsForCode(*code));
        VibrateIfAllowed();
    }
}

void CharacterController::ReportBounce(const std::string& otherTag) const {
    engine::GameplayEvents::Report("bounce",
                                   {{"who", std::string_view(_Name)}, {"otherTag", std::string_view(otherTag)}});
}

void CharacterController::OnCollisionStay(const engine::Collision& collision) {
    if (collision.contactCount() == 0) return;
    const std::optional<int> code = Rules::TagCode(collision.gameObject->tag());
    // Resting on the floor or touching fragments gives no sparks; any other numeric tag does, for
    // as long as the contact lasts.
    if (!code || *code == Rules::_floorTag || *code == Rules::_humanPartsTag) return;
    if (_sparkFxPool != nullptr) _sparkFxPool->Spawn(collision.GetContact(0).point);
}

void CharacterController::AddPoints(int points) {
    // The cast drops the fraction: with a multiplier of 1.5, a gain of 5 becomes 7. With the
    // default of 3 it becomes 15.
    const int gained = _IsPlayer ? points : static_cast<int>(static_cast<float>(points) * _enemyPointsMultiplier);
    _Points += gained;
    const int t = PointsForLevel(_Level);
    // The surplus is carried over: 160 points at level 0 plus 50 make 210, which leaves level 1
    // with 40. A bot's tripled kill (600) from zero also gives just level 1, with 430 left; the
    // next gain takes the next level.
    if (_Points >= t) {
        ++_Level;
        _Points -= t;
        engine::GameplayEvents::Report("levelUp", {{"who", std::string_view(_Name)}, {"level", _Level}});
        PlaySound(core::SoundCue::LevelUp);
        OnLevelUp();
    }
    engine::GameplayEvents::Report("points", {{"who", std::string_view(_Name)},
                                              {"passed", points},
                                              {"gained", gained},
                                              {"level", _Level},
                                              {"points", _Points}});
    if (_IsPlayer && _textPopper != nullptr) _textPopper->Fire(points);
    if (_progressImage != nullptr) _progressImage->SetFillAmount(static_cast<float>(_Points) / static_cast<float>(t));
}

void CharacterController::OnLevelUp() {
    if (_growthFx != nullptr) {
        // Rewound first so that a level-up during a running effect starts it from the beginning.
        _growthFx->Rewind();
        _growthFx->Play();
    }
    if (_sizer != nullptr) _sizer->SizeUp();
}

void CharacterController::OnEnemyKilled() {
    ++_Victims;
    // Raised for a bot's kill as well as the player's, since nothing on this path tests _IsPlayer.
    OnPlayerKilledEnemy.Raise();
}

void CharacterController::Die(const std::string& killer) {
    engine::GameplayEvents::Report("death", {{"who", std::string_view(_Name)}, {"killedBy", std::string_view(killer)}});
    PlaySound(core::SoundCue::PlayerDeath);
    // The killer and the dead flag are stored before OnPlayerDead or the roster is told, so
    // whoever reacts to the death can already read them.
    _KilledBy = killer;
    _Dead = true;
    if (_ownCollider != nullptr) _ownCollider->SetEnabled(false);
    if (_mainRenderer != nullptr) _mainRenderer->SetEnabled(false);
    if (_mover != nullptr) _mover->ExtraStop();
    if (_IsPlayer) {
        OnPlayerDead.Raise();
    } else {
        if (_ai != nullptr) _ai->ExtraStop();
        if (_followingArrow != nullptr) _followingArrow->Die();
        if (_nationalism != nullptr) _nationalism->TurnOff();
        // The roster drops this bot from its living list and, if it was the last, tells the
        // GameManager. The player is not counted there and raises its own event instead.
        if (EnemyManager* roster = EnemyManager::Instance()) roster->OnEnemyDead(this);
    }
    StartRoutine(DisableAfterDelay());
}

engine::Routine CharacterController::DisableAfterDelay() {
    // One second outlasts the 0.75 s after which Destructor turns off the fragments' colliders, so
    // that step comes before the character goes inactive.
    co_await engine::WaitSeconds{_disableDelay};
    gameObject().SetActive(false);
}

void CharacterController::Validate(engine::ValidationContext& check) const {
    const engine::Transform& t = gameObject().transform();
    if (t.childCount() < 2) check.Problem("a character needs its collider holder as child 0 and its model as child 1");
    if (gameObject().GetComponentInChildren<engine::Collider>(true) == nullptr)
        check.Problem("a character needs a collider");
    // Five is the number ColorizeStuff paints; play tolerates fewer, so a short list shows up only
    // in this check.
    if (_partsRenderers.size() < 5)
        check.FieldProblem("_partsRenderers", "a character needs five coloured part renderers");
    for (const engine::Renderer* r : _partsRenderers) {
        if (r == nullptr) check.FieldProblem("_partsRenderers", "a part renderer is missing");
    }
    if (GetComponent<Mover>() == nullptr || GetComponent<Sizer>() == nullptr) {
        check.Problem("a character needs a Mover and a Sizer");
    }
}

}  // namespace arena
