#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/Random.h"
#include "core/Vec2.h"
#include "core/Vec3.h"
#include "engine/GameplayEvents.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace arena {

class CharacterController;
class Destructible;
class PoorGuy;

enum class AutopilotMode { None, Wander, Seek };

/// "none", "wander" or "seek"; nullopt for anything else.
std::optional<AutopilotMode> ParseAutopilotMode(std::string_view name);
std::string_view ToString(AutopilotMode mode);

/// Plays the player's part during a round by deciding, each frame, where a finger is on the
/// screen; the simulator turns that into touches for the drag steering, so the autopilot
/// steers exactly as a person's finger does and never touches the character directly.
///
/// - none: never touches the screen.
/// - wander: drags at full strength along a whole-degree heading that changes every 2 to 5
///   seconds of game time and turns back (about 179 degrees, give or take 50) when the player
///   bounces off something, as a bot wanders.
/// - seek: heads for the best thing in reach at the player's level (grass, pedestrians, props
///   it may break, lower-level characters), valued by points over distance, avoids targets
///   next to stronger characters and runs from those that come close; a prop it may not
///   break on the way makes it try the next target, and when it stops making headway it
///   gives up on the target for a while.
///
/// It draws only from its own generator, so the game's shared random sequence is the same
/// whatever the autopilot does.
class Autopilot final : public engine::GameplayEvents::Listener {
public:
    Autopilot(AutopilotMode mode, std::uint64_t seed);
    ~Autopilot() override;
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    AutopilotMode mode() const { return mode_; }

    /// Forget the previous scene; called when a new scene has loaded.
    void BeginRound();
    /// Where the finger should be this frame while the round is played, in screen pixels;
    /// nullopt for no finger on the screen. Reads the current scene and game time. A finger
    /// that comes down lands on a spot free of UI (a touch that begins on the UI presses it)
    /// and steers from there on, like a floating joystick.
    std::optional<core::Vec2> Finger();
    /// The finger was taken off the screen (the round is over); the next one lands afresh.
    void Lift() { fingerDown_ = false; }

    void OnGameplayEvent(std::string_view kind, std::span<const engine::GameplayField> fields) override;

private:
    struct Prop {
        Destructible* prop;
        int levelNeeded;
        int value;
    };
    struct Pedestrian {
        PoorGuy* guy;
        engine::Collider* trigger;
    };

    void Survey(CharacterController& player);
    /// Steering angles in degrees: 0 is +x, 90 is +z (a drag to the right, a drag upward).
    void SeekHeading(CharacterController& player, float& angle);
    void WanderHeading(float& angle);
    bool PathBlocked(const CharacterController& player, core::Vec3 from, core::Vec3 to) const;
    /// A spot for a touch to begin on, free of UI.
    core::Vec2 Anchor() const;

    AutopilotMode mode_;
    core::Random random_;
    bool fingerDown_ = false;
    core::Vec2 anchor_{};  ///< where the current touch began
    bool surveyed_ = false;
    CharacterController* player_ = nullptr;
    std::vector<engine::GameObject*> grass_;
    std::vector<Pedestrian> pedestrians_;
    std::vector<Prop> props_;

    // Wander
    float wanderAngle_ = 0.0f;
    double nextTurn_ = 0.0;
    bool bounced_ = false;

    // Seek: the target keeps its place between plans, which come every few frames.
    int framesToPlan_ = 0;
    float seekAngle_ = 0.0f;
    const void* target_ = nullptr;
    const void* avoided_ = nullptr;  ///< a target given up on, until `avoidUntil_`
    double avoidUntil_ = 0.0;
    core::Vec3 progressFrom_{};  ///< where the player was when headway was last measured
    double progressSince_ = 0.0;
    double detourUntil_ = 0.0;  ///< steering sideways round an obstacle until then
    float detourAngle_ = 0.0f;
    struct Candidate {
        const void* id;
        core::Vec3 position;
        float score;
    };
    std::vector<Candidate> candidates_;
};

}  // namespace arena
