#pragma once

#include <vector>

#include "core/SoundService.h"

namespace core {

/// Keeps the cues instead of playing them: tests, and headless runs (which open no audio).
/// It holds at most kCapacity cues (the oldest are dropped), so a long headless run stays
/// small and allocates nothing once full.
class RecordingSound final : public SoundService {
public:
    static constexpr std::size_t kCapacity = 256;

    RecordingSound() { cues.reserve(kCapacity); }

    void Play(SoundCue cue) override {
        if (cues.size() == kCapacity) cues.erase(cues.begin());
        cues.push_back(cue);
    }
    void SetMusic(bool playing) override { musicPlaying = playing; }

    void Clear() {
        cues.clear();
        musicPlaying = false;
    }

    std::vector<SoundCue> cues;
    bool musicPlaying = false;
};

}  // namespace core
