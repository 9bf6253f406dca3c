// The audio device's callback: its cost per buffer against the buffer's length in real time
// (share of one core), and the heap allocations it makes.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "core/SoundService.h"
#include "platform/AudioMixer.h"
#include "platform/SdlSound.h"
#include "platform/SoundBank.h"

namespace {

constexpr int kFrames = 512;  // the device buffer SdlSound asks for
constexpr double kBufferSeconds = static_cast<double>(kFrames) / platform::SdlSound::kSampleRate;

constexpr core::SoundCue kEight[] = {core::SoundCue::PlayerDeath, core::SoundCue::Win,  core::SoundCue::Loss,
                                     core::SoundCue::Kill,        core::SoundCue::Prop, core::SoundCue::LevelUp,
                                     core::SoundCue::Pedestrian,  core::SoundCue::Grass};

void ReportCounters(benchmark::State& state, std::uint64_t allocations) {
    // Time per buffer over the buffer's real-time length, in percent.
    state.counters["core_pct"] = benchmark::Counter(
        kBufferSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_callback"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// Exactly eight effects (each looped so none runs out) over the music.
void BM_AudioMixEightEffectsAndMusic(benchmark::State& state) {
    const platform::SoundBank bank(platform::SdlSound::kSampleRate);
    platform::AudioMixer mixer;
    mixer.Start(bank.music(), platform::SoundBank::kMusicGain, true);
    for (core::SoundCue c : kEight) mixer.Start(bank.effect(c), platform::SoundBank::EffectGain(c), true);
    std::vector<float> buffer(kFrames);
    bench::AllocationTally allocs;
    allocs.Measure([&] {
        for (auto _ : state) {
            mixer.Mix(buffer.data(), kFrames);
            benchmark::DoNotOptimize(buffer.data());
        }
    });
    ReportCounters(state, allocs.total());
}
BENCHMARK(BM_AudioMixEightEffectsAndMusic)->Unit(benchmark::kMicrosecond);

// The whole callback under a storm of cues: eight new effects every buffer, so the mixer is
// always full (sixteen voices, stealing) and the command ring is drained each time.
void BM_AudioCallbackUnderACueStorm(benchmark::State& state) {
    platform::SdlSound sound(false);  // the sounds and the mixer without a device
    std::vector<float> buffer(kFrames);
    sound.SetMusic(true);
    bench::AllocationTally allocs;
    for (auto _ : state) {
        for (core::SoundCue c : kEight) sound.Play(c);
        allocs.Measure([&] { sound.Fill(buffer.data(), kFrames); });
        benchmark::DoNotOptimize(buffer.data());
    }
    ReportCounters(state, allocs.total());
}
BENCHMARK(BM_AudioCallbackUnderACueStorm)->Unit(benchmark::kMicrosecond);

}  // namespace
