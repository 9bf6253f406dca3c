#pragma once

namespace core {

/// The moments of a round that have a sound of their own.
enum class SoundCue {
    Grass,          ///< the player eats a grass tuft
    Prop,           ///< the player breaks a prop
    Pedestrian,     ///< the player runs over a pedestrian
    Kill,           ///< the player destroys a bot
    PlayerDeath,    ///< the player is destroyed
    LevelUp,        ///< the player reaches the next level
    CountdownTick,  ///< one second of the countdown's critical zone
    Win,            ///< the round ends as a win
    Loss,           ///< the round ends as a loss
};
inline constexpr int kSoundCueCount = 9;

/// The device's speakers. Calls return at once and allocate nothing, so game code may make
/// them from the frame loop; an implementation with no device plays nothing.
class SoundService {
public:
    virtual ~SoundService() = default;
    /// Starts one effect over whatever is playing.
    virtual void Play(SoundCue cue) = 0;
    /// Starts the background music loop from its beginning, or stops it.
    virtual void SetMusic(bool playing) = 0;
};

}  // namespace core
