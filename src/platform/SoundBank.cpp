#include "platform/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace platform {
namespace {

constexpr float kTau = 6.2831853f;

enum class Wave { Sine, Triangle, Square, Noise };

// A deterministic noise source, so every run sounds the same.
struct Noise {
    std::uint32_t state = 0x12345678u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Writes into a buffer at a sample rate; each voice adds on top of what is there.
class Synth {
public:
    Synth(std::vector<float>& out, int rate) : out_(out), rate_(static_cast<float>(rate)) {}

    int Samples(float seconds) const { return static_cast<int>(seconds * rate_); }

    // A tone gliding from f0 to f1 Hz over its length, with an attack and an exponential
    // decay (`decay` seconds to fall to about a third), starting at `start` seconds.
    void Tone(Wave wave, float start, float length, float f0, float f1, float gain, float attack, float decay) {
        const int first = Samples(start);
        const int n = Samples(length);
        if (static_cast<int>(out_.size()) < first + n) out_.resize(static_cast<std::size_t>(first + n), 0.0f);
        float phase = 0.0f;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / rate_;
            const float k = static_cast<float>(i) / static_cast<float>(n);
            const float f = f0 * std::pow(f1 / f0, k);  // even glide on the ear's scale
            phase += f / rate_;
            phase -= std::floor(phase);
            float s = 0.0f;
            switch (wave) {
                case Wave::Sine: s = std::sin(kTau * phase); break;
                case Wave::Triangle: s = 4.0f * std::fabs(phase - 0.5f) - 1.0f; break;
                case Wave::Square: s = phase < 0.5f ? 0.6f : -0.6f; break;
                case Wave::Noise: s = noise_.Next(); break;
            }
            const float env = std::min(1.0f, t / std::max(attack, 1e-4f)) * std::exp(-t / decay) *
                              std::min(1.0f, static_cast<float>(n - i) / static_cast<float>(Samples(0.005f) + 1));
            out_[static_cast<std::size_t>(first + i)] += s * env * gain;
        }
    }

    // Notes one after another, each `step` seconds long.
    void Arpeggio(Wave wave, float start, float step, std::initializer_list<float> notes, float gain, float decay) {
        float t = start;
        for (float f : notes) {
            Tone(wave, t, step * 1.6f, f, f, gain, 0.004f, decay);
            t += step;
        }
    }

private:
    std::vector<float>& out_;
    float rate_;
    Noise noise_;
};

// Equal temperament from A4 = 440 Hz; `n` semitones from A4.
float Note(int n) { return 440.0f * std::pow(2.0f, static_cast<float>(n) / 12.0f); }
constexpr int C4 = -9, D4 = -7, E4 = -5, F4 = -4, G4 = -2, A4 = 0, B4 = 2, C5 = 3, E5 = 7, G5 = 10, C6 = 15;

// Scales a clip so its loudest sample has the magnitude `peak`.
void Normalise(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m <= 0.0f) return;
    for (float& v : s) v *= peak / m;
}

void MakeMusic(std::vector<float>& out, int rate) {
    // Four bars of four beats at 112 beats a minute: C, A minor, F, G; a triangle bass on the
    // beats and a soft square arpeggio in eighths. The loop ends where it starts (silence at
    // both ends of every note), so it repeats without a click.
    Synth s(out, rate);
    const float beat = 60.0f / 112.0f;
    const int chords[4][3] = {{C4, E4, G4}, {A4 - 12, C4, E4}, {F4 - 12, A4 - 12, C4}, {G4 - 12, B4 - 12, D4}};
    for (int bar = 0; bar < 4; ++bar) {
        const float barStart = static_cast<float>(bar) * 4.0f * beat;
        for (int b = 0; b < 4; ++b) {
            s.Tone(Wave::Triangle, barStart + static_cast<float>(b) * beat, beat * 0.9f, Note(chords[bar][0] - 12),
                   Note(chords[bar][0] - 12), 0.55f, 0.01f, 0.5f);
        }
        for (int e = 0; e < 8; ++e) {
            const int n = chords[bar][e % 3] + ((e / 3) % 2 == 1 ? 12 : 0);
            s.Tone(Wave::Square, barStart + static_cast<float>(e) * beat * 0.5f, beat * 0.45f, Note(n), Note(n), 0.12f,
                   0.005f, 0.18f);
        }
    }
    out.resize(static_cast<std::size_t>(s.Samples(16.0f * beat)), 0.0f);
    Normalise(out, 0.9f);
}

}  // namespace

float SoundBank::EffectGain(core::SoundCue cue) {
    switch (cue) {
        case core::SoundCue::Grass: return 0.25f;
        case core::SoundCue::CountdownTick: return 0.5f;
        case core::SoundCue::Win:
        case core::SoundCue::Loss:
        case core::SoundCue::PlayerDeath: return 0.7f;
        default: return 0.5f;
    }
}

SoundBank::SoundBank(int sampleRate) : sampleRate_(sampleRate) {
    using core::SoundCue;
    auto make = [&](SoundCue cue, auto&& draw) {
        std::vector<float>& out = effects_[static_cast<std::size_t>(cue)];
        Synth s(out, sampleRate);
        draw(s);
        Normalise(out, 0.9f);
    };
    // A quick soft pop, rising.
    make(SoundCue::Grass, [](Synth& s) { s.Tone(Wave::Sine, 0.0f, 0.06f, 700.0f, 1400.0f, 1.0f, 0.002f, 0.02f); });
    // A crash: a noise burst over a low thump.
    make(SoundCue::Prop, [](Synth& s) {
        s.Tone(Wave::Noise, 0.0f, 0.3f, 1.0f, 1.0f, 0.7f, 0.001f, 0.07f);
        s.Tone(Wave::Sine, 0.0f, 0.25f, 140.0f, 60.0f, 1.0f, 0.002f, 0.08f);
    });
    // A squashy bounce: a falling wobble.
    make(SoundCue::Pedestrian, [](Synth& s) {
        s.Tone(Wave::Triangle, 0.0f, 0.2f, 620.0f, 180.0f, 1.0f, 0.003f, 0.08f);
        s.Tone(Wave::Noise, 0.0f, 0.05f, 1.0f, 1.0f, 0.3f, 0.001f, 0.02f);
    });
    // A punch: a square dive with a noise hit.
    make(SoundCue::Kill, [](Synth& s) {
        s.Tone(Wave::Square, 0.0f, 0.35f, 420.0f, 70.0f, 0.9f, 0.002f, 0.12f);
        s.Tone(Wave::Noise, 0.0f, 0.12f, 1.0f, 1.0f, 0.6f, 0.001f, 0.04f);
        s.Tone(Wave::Sine, 0.0f, 0.3f, 110.0f, 50.0f, 1.0f, 0.002f, 0.1f);
    });
    // A long fall with a rumble.
    make(SoundCue::PlayerDeath, [](Synth& s) {
        s.Tone(Wave::Triangle, 0.0f, 0.9f, 440.0f, 90.0f, 1.0f, 0.005f, 0.5f);
        s.Tone(Wave::Noise, 0.0f, 0.5f, 1.0f, 1.0f, 0.4f, 0.001f, 0.15f);
    });
    // Up a major chord.
    make(SoundCue::LevelUp, [](Synth& s) {
        s.Arpeggio(Wave::Square, 0.0f, 0.07f, {Note(C5), Note(E5), Note(G5), Note(C6)}, 0.6f, 0.12f);
    });
    // A short wooden click.
    make(SoundCue::CountdownTick,
         [](Synth& s) { s.Tone(Wave::Sine, 0.0f, 0.04f, 1600.0f, 1200.0f, 1.0f, 0.001f, 0.01f); });
    // A fanfare: up the chord, then the top note held.
    make(SoundCue::Win, [](Synth& s) {
        s.Arpeggio(Wave::Square, 0.0f, 0.12f, {Note(C5), Note(E5), Note(G5)}, 0.5f, 0.2f);
        s.Tone(Wave::Square, 0.36f, 0.8f, Note(C6), Note(C6), 0.5f, 0.005f, 0.5f);
        s.Tone(Wave::Triangle, 0.36f, 0.8f, Note(C5), Note(C5), 0.5f, 0.005f, 0.5f);
    });
    // Down a minor chord, sagging at the end.
    make(SoundCue::Loss, [](Synth& s) {
        s.Arpeggio(Wave::Triangle, 0.0f, 0.22f, {Note(G4), Note(E4 - 1)}, 0.7f, 0.3f);
        s.Tone(Wave::Triangle, 0.44f, 0.9f, Note(C4), Note(C4 - 1), 0.7f, 0.005f, 0.5f);
    });
    MakeMusic(music_, sampleRate);
}

}  // namespace platform
