#pragma once

#include <array>
#include <vector>

#include "core/SoundService.h"
#include "platform/AudioMixer.h"

namespace platform {

/// The game's sounds, synthesised at start-up from a few oscillators, noise and envelopes
/// (no recordings are shipped): one short effect per cue and a light music loop, mono at
/// `sampleRate`. Built once before the device starts; the mixer borrows the samples.
class SoundBank {
public:
    explicit SoundBank(int sampleRate);

    AudioClip effect(core::SoundCue cue) const { return Clip(effects_[static_cast<std::size_t>(cue)]); }
    /// How loud each effect plays (grass is eaten in runs, so it is soft).
    static float EffectGain(core::SoundCue cue);
    AudioClip music() const { return Clip(music_); }
    static constexpr float kMusicGain = 0.22f;
    int sampleRate() const { return sampleRate_; }

private:
    static AudioClip Clip(const std::vector<float>& s) { return {s.data(), static_cast<int>(s.size())}; }

    int sampleRate_;
    std::array<std::vector<float>, core::kSoundCueCount> effects_;
    std::vector<float> music_;
};

}  // namespace platform
