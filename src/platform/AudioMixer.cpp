/*
 * Voices live in a fixed array of slots: starting a clip fills a slot, and mixing adds each active
 * slot's samples to the output, moves its position on and frees it when a one-shot clip ends. The
 * master ramp and the clamp run after that, on the sum. Nothing here locks, so calls on one mixer
 * must not overlap.
 */
#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

bool AudioMixer::Start(const AudioClip& clip, float gain, bool loop) {
    if (clip.samples == nullptr || clip.length <= 0) return false;
    Voice* target = nullptr;
    for (Voice& v : voices_) {
        if (!v.active) {
            target = &v;
            break;
        }
    }
    // Age is the position in samples, not the share played: a voice at 2000 of 90000 is replaced
    // before one at 900 of 1000.
    if (target == nullptr) {
        for (Voice& v : voices_) {
            if (!v.loop && (target == nullptr || v.position > target->position)) target = &v;
        }
    }
    if (target == nullptr) return false;
    *target = Voice{clip.samples, clip.length, 0, gain, loop, true};
    return true;
}

void AudioMixer::StopLoops() {
    for (Voice& v : voices_) {
        if (v.loop) v = Voice{};
    }
}

int AudioMixer::activeVoices() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void AudioMixer::Mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    for (Voice& v : voices_) {
        int written = 0;
        // A loop shorter than the buffer wraps within one call: length 300 with 512 frames adds
        // 300, rewinds, then adds 212. Start refuses empty clips, which keeps n above zero and
        // lets this loop end.
        while (v.active && written < frames) {
            const int n = std::min(frames - written, v.length - v.position);
            const float* src = v.samples + v.position;
            float* dst = out + written;
            const float g = v.gain;
            for (int i = 0; i < n; ++i) dst[i] += src[i] * g;
            written += n;
            v.position += n;
            if (v.position >= v.length) {
                if (v.loop) {
                    v.position = 0;
                } else {
                    v.active = false;
                }
            }
        }
    }
    // Master gain (ramped) and clamp.
    const float step = 1.0f / static_cast<float>(kGainRampSamples);
    // The gain persists between calls, so a ramp can span buffers; min and max land it exactly on
    // the target.
    for (int i = 0; i < frames; ++i) {
        if (master_ != masterTarget_) {
            master_ = master_ < masterTarget_ ? std::min(masterTarget_, master_ + step)
                                              : std::max(masterTarget_, master_ - step);
        }
        out[i] = std::clamp(out[i] * master_, -1.0f, 1.0f);
    }
}

}  // namespace platform
