/*
 * Plays sound cues and looping music, with the mixing done in Fill. Play and SetMusic go through
 * Push into the ring, and Fill applies the commands in order before it mixes. Push alone advances
 * `head_` and Fill alone advances `tail_`, so each must stay on a single thread. The muted flag
 * bypasses the ring as an atomic. When no device can be opened `bank_` stays null, and Push then
 * does nothing.
 */
#include "platform/SdlSound.h"

#include <SDL.h>

#include <string>

#include "core/Log.h"
#include "platform/SoundBank.h"

namespace platform {

SdlSound::SdlSound(bool openDevice) {
    if (!openDevice) {
        bank_ = std::make_unique<SoundBank>(kSampleRate);
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        core::Log::Warning(std::string("no audio device (SDL audio: ") + SDL_GetError() + "); playing without sound");
        return;
    }
    initialised_ = true;
    // No output device listed at all: say so without trying the default one, which on ALSA
    // fills the terminal with the library's own error lines. (-1 means "cannot tell": try.)
    if (SDL_GetNumAudioDevices(0) == 0) {
        core::Log::Warning(std::string("no audio device (SDL audio driver '") + SDL_GetCurrentAudioDriver() +
                           "' lists none); playing without sound");
        return;
    }
    // Built before the device is opened, because the callback reads it.
    bank_ = std::make_unique<SoundBank>(kSampleRate);
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 11 ms a callback
    want.callback = &SdlSound::Callback;
    want.userdata = this;
    // No changes allowed: SDL converts our mono float stream to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
        core::Log::Warning(std::string("no audio device (SDL audio: ") + SDL_GetError() + "); playing without sound");
        bank_.reset();
        return;
    }
    // SDL opens a device paused, so callbacks begin only here, once `bank_` is ready.
    SDL_PauseAudioDevice(device_, 0);
}

SdlSound::~SdlSound() {
    // Closing stops the callback for good, so it has to come before the members that it uses are
    // destroyed.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::Push(Command c) {
    if (bank_ == nullptr) return;
    const std::uint32_t head = head_.load(std::memory_order_relaxed);
    // The counters are never reduced to the ring size, and unsigned subtraction stays right when
    // they wrap: head 70 and tail 6 differ by 64, which is full.
    if (head - tail_.load(std::memory_order_acquire) >= kRing) return;  // full: drop it
    ring_[head % kRing] = c;
    // The release store comes after the slot is written, so Fill's acquire load of `head_` sees
    // the whole command.
    head_.store(head + 1, std::memory_order_release);
}

void SdlSound::Play(core::SoundCue cue) {
    if (muted()) return;
    Push({CommandType::Play, static_cast<std::uint8_t>(cue)});
}

void SdlSound::SetMusic(bool playing) { Push({playing ? CommandType::MusicOn : CommandType::MusicOff, 0}); }

void SdlSound::SetPaused(bool paused) {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlSound::SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }

void SdlSound::Fill(float* out, int frames) {
    const std::uint32_t head = head_.load(std::memory_order_acquire);
    std::uint32_t tail = tail_.load(std::memory_order_relaxed);
    for (; tail != head; ++tail) {
        const Command c = ring_[tail % kRing];
        switch (c.type) {
            case CommandType::Play: {
                const auto cue = static_cast<core::SoundCue>(c.cue);
                // `bank_` needs no null check, since without it Push queues nothing.
                mixer_.Start(bank_->effect(cue), SoundBank::EffectGain(cue));
                break;
            }
            case CommandType::MusicOn:
                // Stopping loops first makes a repeated MusicOn restart the tune instead of
                // layering a second copy.
                mixer_.StopLoops();
                mixer_.Start(bank_->music(), SoundBank::kMusicGain, true);
                break;
            case CommandType::MusicOff: mixer_.StopLoops(); break;
        }
    }
    tail_.store(tail, std::memory_order_release);
    mixer_.SetMasterGain(muted() ? 0.0f : 1.0f);
    mixer_.Mix(out, frames);
}

void SdlSound::Callback(void* self, std::uint8_t* stream, int bytes) {
    // SDL passes bytes: 2048 bytes / 4 = 512 mono frames.
    static_cast<SdlSound*>(self)->Fill(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

}  // namespace platform
