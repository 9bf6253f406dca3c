// The mixer's output samples for known sequences of clips, and the synthesised sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/AudioMixer.h"
#include "platform/SoundBank.h"

namespace {

using platform::AudioClip;
using platform::AudioMixer;

std::vector<float> Mix(AudioMixer& mixer, int frames) {
    // Filled with 99, a value no clamped mix can give, so a mixer that added to the buffer or
    // skipped silent samples would be caught.
    std::vector<float> out(static_cast<std::size_t>(frames), 99.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

// The size check is fatal because the loop indexes both vectors by the wanted length.
void ExpectSamples(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << "sample " << i;
}

const float kA[] = {0.5f, 0.5f, 0.5f, 0.5f};
const float kB[] = {0.25f, -0.25f, 0.25f};
const float kLoop[] = {0.1f, 0.2f};

TEST(AudioMixer, SumsOverlappingClipsWithTheirGainsAndClampsTheSum) {
    AudioMixer mixer;
    ASSERT_TRUE(mixer.Start({kA, 4}, 1.0f));
    ExpectSamples(Mix(mixer, 2), {0.5f, 0.5f});
    ASSERT_TRUE(mixer.Start({kB, 3}, 2.0f));  // joins halfway through A
    // A has two samples of 0.5 left and B doubled is 0.5, -0.5, 0.5, which gives 1.0, 0.0, 0.5 and
    // then silence.
    ExpectSamples(Mix(mixer, 4), {1.0f, 0.0f, 0.5f, 0.0f});
    EXPECT_EQ(mixer.activeVoices(), 0);  // both ran out
    mixer.Start({kA, 4}, 3.0f);
    // A negative gain turns the clip over: B becomes -1.0, 1.0, -1.0.
    mixer.Start({kB, 3}, -4.0f);
    ExpectSamples(Mix(mixer, 3), {0.5f, 1.0f, 0.5f});  // 1.5 - 1.0, 1.5 + 1.0 clamped, 1.5 - 1.0
    ExpectSamples(Mix(mixer, 2), {1.0f, 0.0f});        // 1.5 clamped, then silence
}

TEST(AudioMixer, LoopsWrapAcrossBuffersUntilStoppedAndEffectsPlayOverThem) {
    AudioMixer mixer;
    mixer.Start({kLoop, 2}, 1.0f, true);
    // Three samples of a two-sample loop leave it at its second sample, so the next buffer must go
    // on with 0.2 and not start over.
    ExpectSamples(Mix(mixer, 3), {0.1f, 0.2f, 0.1f});
    mixer.Start({kB, 3}, 1.0f);
    ExpectSamples(Mix(mixer, 4), {0.45f, 0.1f - 0.25f, 0.45f, 0.1f});
    mixer.StopLoops();
    // Silence, because the effect ran out within the previous buffer and the loop was all that
    // still played.
    ExpectSamples(Mix(mixer, 2), {0.0f, 0.0f});
    EXPECT_FALSE(mixer.Start({nullptr, 0}, 1.0f));
}

TEST(AudioMixer, AFullMixerStealsTheLongestPlayingEffectButNeverTheMusic) {
    static const std::vector<float> ones(100, 0.01f);
    AudioMixer mixer;
    mixer.Start({ones.data(), 100}, 1.0f, true);  // the music
    Mix(mixer, 10);
    // Fills the other voices one sample apart. By the end the music has played 25 samples and the
    // first effect 15, so going by playing time alone would pick the music. All are far from their
    // 100th sample, so none ends by itself.
    for (int i = 1; i < AudioMixer::kVoices; ++i) {
        ASSERT_TRUE(mixer.Start({ones.data(), 100}, 1.0f));
        Mix(mixer, 1);  // the first effect has played longest
    }
    EXPECT_EQ(mixer.activeVoices(), AudioMixer::kVoices);
    ASSERT_TRUE(mixer.Start({kA, 4}, 1.0f));
    EXPECT_EQ(mixer.activeVoices(), AudioMixer::kVoices);
    // 16 voices of 0.01 become 15 of them plus A's 0.5: the music kept playing.
    EXPECT_NEAR(Mix(mixer, 1)[0], 0.15f + 0.5f, 1e-5f);
}

TEST(AudioMixer, MutingFadesOutOverTheRampInsteadOfClicking) {
    static const std::vector<float> level(2000, 0.5f);
    AudioMixer mixer;
    mixer.Start({level.data(), 2000}, 1.0f);
    mixer.SetMasterGain(0.0f);
    // Ten samples beyond the ramp show that the gain stays at zero once it gets there. The clip
    // has to be longer than this, or its end would pass for the fade.
    const std::vector<float> out = Mix(mixer, AudioMixer::kGainRampSamples + 10);
    EXPECT_NEAR(out[0], 0.5f * (1.0f - 1.0f / AudioMixer::kGainRampSamples), 1e-5f);
    EXPECT_NEAR(out[AudioMixer::kGainRampSamples / 2 - 1], 0.25f, 1e-3f);
    // On a constant clip each sample may only be equal to or lower than the one before; a jump
    // back up would be audible.
    for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i], out[i - 1]);
    EXPECT_EQ(out.back(), 0.0f);
}

TEST(SoundBank, EveryCueHasAnAudibleClipThatDoesNotClipAndTheMusicLoopsWithoutAClick) {
    const platform::SoundBank bank(48000);
    // The cast relies on the cues being numbered from 0 without gaps.
    for (int c = 0; c < core::kSoundCueCount; ++c) {
        const AudioClip clip = bank.effect(static_cast<core::SoundCue>(c));
        // 480 samples are 0.01 s at this rate, and the upper limit below is 2 s.
        ASSERT_GT(clip.length, 480) << "cue " << c;
        EXPECT_LT(clip.length, 48000 * 2) << "cue " << c;
        float peak = 0.0f;
        for (int i = 0; i < clip.length; ++i) peak = std::max(peak, std::fabs(clip.samples[i]));
        EXPECT_GT(peak, 0.5f) << "cue " << c;
        EXPECT_LE(peak, 1.0f) << "cue " << c;
    }
    const AudioClip music = bank.music();
    ASSERT_GT(music.length, 48000 * 4);
    // With both ends within 0.02 of zero, the step where the loop wraps stays under 0.04.
    EXPECT_LT(std::fabs(music.samples[0]), 0.02f);
    EXPECT_LT(std::fabs(music.samples[music.length - 1]), 0.02f);
}

}  // namespace
