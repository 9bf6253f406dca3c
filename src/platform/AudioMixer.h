#pragma once

#include <array>
#include <cstdint>

namespace platform {

/// One sound to play: mono samples in -1..1 at the mixer's rate. The samples are not owned
/// and must outlive every voice that plays them.
struct AudioClip {
    const float* samples = nullptr;
    int length = 0;  ///< samples
};

/// Sums the voices that play into one mono stream. Runs on the audio device's thread and
/// allocates nothing: voices are a fixed array, clips are borrowed.
///
/// - `Start` takes a free voice; with every voice busy it steals the effect that has played
///   longest (looped voices, the music, are never stolen).
/// - The master gain moves to its target over kGainRampSamples, so muting does not click.
/// - The sum is clamped to -1..1.
class AudioMixer {
public:
    static constexpr int kVoices = 16;
    static constexpr int kGainRampSamples = 480;  ///< 10 ms at 48 kHz

    /// Starts `clip` at `gain`; a looped clip plays until StopLoops. Returns false when the
    /// clip is empty or no voice can be had.
    bool Start(const AudioClip& clip, float gain, bool loop = false);
    /// Stops every looped voice at once.
    void StopLoops();
    /// The gain every sample is multiplied by after summing (0 mutes), reached gradually.
    void SetMasterGain(float target) { masterTarget_ = target; }
    /// Writes `frames` samples to `out`.
    void Mix(float* out, int frames);

    int activeVoices() const;

private:
    struct Voice {
        const float* samples = nullptr;
        int length = 0;
        int position = 0;
        float gain = 0.0f;
        bool loop = false;
        bool active = false;
    };

    std::array<Voice, kVoices> voices_{};
    float master_ = 1.0f;
    float masterTarget_ = 1.0f;
};

}  // namespace platform
