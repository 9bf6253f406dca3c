#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/Rgba.h"
#include "core/SoundService.h"
#include "core/Vec3.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
class Collider;
struct Collision;
class Renderer;
class Image;
class ParticleSystem;
}  // namespace engine

namespace arena {

class Mover;
class Sizer;
class AI;
class Pool;
class Destructor;
class Nationalism;
class FollowingArrow;
class TextPopperWorldCanvas;

/// The core of every character, player or bot: name, colour, level, points, kills and death.
///
/// Classifies each contact by the other object's tag (grass "0" and pedestrians "2" by
/// trigger; characters 100, walls 101, floor 102, pedestrian fragments 104 and prop codes
/// 0..10 by collision; the values are CodeRules') and turns it into points, level-ups, broken props, kills, bounces or
/// its own death. Child 0 of the character is its collider holder, child 1 its model, child 2
/// a bot's badge.
class CharacterController : public engine::Component {
public:
    static inline core::Event OnPlayerKilledEnemy;
    static inline core::Event OnPlayerDead;

    bool _IsPlayer = false;
    int _Level = 0;
    int _Points = 0;
    core::Rgba _Color = core::Rgba::White();
    std::string _Name;
    bool _Dead = false;
    std::string _KilledBy;
    int _Victims = 0;
    std::vector<engine::Renderer*> _partsRenderers;  ///< the first five take the character's colour

    void Awake();
    void Start();
    void OnDestroy();
    void OnTriggerEnter(engine::Collider& other);
    void OnCollisionEnter(const engine::Collision& collision);
    void OnCollisionStay(const engine::Collision& collision);

    /// Binds the character to the round (pools, text popper, bot parts, colours).
    void Prepare();
    void SetName(const std::string& v);
    void SetColor(core::Rgba color) { _Color = color; }
    /// `_Points` plus the thresholds of every level passed.
    int RealPoints() const;
    /// Level a prop of `code` needs; "Wrong level for code object" and 0 outside 0..10.
    int LevelForCode(int code) const;
    void OnMoveStarted();
    void OnMoveContinues(float angle, float magnitude);
    void OnMoveCompleted();
    void OnTimeOut();
    void OnPlayerWon();

    /// Threshold of level `level`: 170, 220, 300, 400, 450, then 500 for every level from 5.
    int PointsForLevel(int level) const;
    /// Adds a gain (a bot's multiplied and truncated); at most one level-up per call.
    void AddPoints(int points);
    /// Points for `code`: prop codes 0..10 and 100 for a character; else a warning and 0.
    int PointsForCode(int code) const;
    float enemyPointsMultiplier() const { return _enemyPointsMultiplier; }

    /// Scene layout rules, checked by `arena check`.
    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) {
        v("_IsPlayer", &CharacterController::_IsPlayer);
        v("_Level", &CharacterController::_Level);
        v("_Points", &CharacterController::_Points);
        v("_Color", &CharacterController::_Color);
        v("_Name", &CharacterController::_Name);
        v("_partsRenderers", &CharacterController::_partsRenderers);
    }

private:
    void OnLevelUp();
    void OnEnemyKilled();
    void Die(const std::string& killer);
    engine::Routine DisableAfterDelay();
    void ColorizeStuff();
    void OnVibrateChange();
    void Bounce();
    void ReportBounce(const std::string& otherTag) const;
    void VibrateIfAllowed();
    void PlaySound(core::SoundCue cue) const;

    float _disableDelay = 1.0f;
    float _enemyPointsMultiplier = 0.0f;
    TextPopperWorldCanvas* _textPopper = nullptr;
    Sizer* _sizer = nullptr;
    Pool* _grassPool = nullptr;
    Pool* _sparkFxPool = nullptr;
    Mover* _mover = nullptr;
    Nationalism* _nationalism = nullptr;
    FollowingArrow* _followingArrow = nullptr;
    AI* _ai = nullptr;
    engine::Collider* _ownCollider = nullptr;
    engine::Renderer* _mainRenderer = nullptr;
    Destructor* _destructor = nullptr;
    engine::Image* _progressImage = nullptr;
    engine::ParticleSystem* _growthFx = nullptr;
    bool _vibrate = false;
    const std::array<int, 6> _pointsForLevel{170, 220, 300, 400, 450, 500};
    core::EventSubscription _vibrateSubscription = 0;
};

}  // namespace arena
