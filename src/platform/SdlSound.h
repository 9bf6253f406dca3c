#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/SoundService.h"
#include "platform/AudioMixer.h"

namespace platform {

class SoundBank;

/// The game's sound through SDL2 audio: the synthesised effects and music mixed on the audio
/// device's thread.
///
/// The game thread never waits for the device: Play and SetMusic write a command into a
/// fixed ring that the device's callback empties before it mixes; a full ring drops the
/// command. The callback allocates nothing and takes no lock. With no audio device (or none
/// that opens) the service plays nothing, after one warning line.
class SdlSound final : public core::SoundService {
public:
    static constexpr int kSampleRate = 48000;

    /// Opens the default audio device; `openDevice` false makes the sounds and the mixer
    /// without a device (Fill is then driven by hand: benchmarks).
    explicit SdlSound(bool openDevice = true);
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    void Play(core::SoundCue cue) override;
    void SetMusic(bool playing) override;
    /// Silences everything (effects started while muted are not heard later either).
    void SetMuted(bool muted);
    bool muted() const { return muted_.load(std::memory_order_relaxed); }
    /// Holds the device still (the window is in the background): effects and music resume
    /// where they were.
    void SetPaused(bool paused);
    /// False when no device could be opened.
    bool hasDevice() const { return device_ != 0; }

    /// The device's callback body: applies the waiting commands and mixes `frames` mono
    /// samples. Public so a benchmark can time it without a device.
    void Fill(float* out, int frames);

private:
    enum class CommandType : std::uint8_t { Play, MusicOn, MusicOff };
    struct Command {
        CommandType type = CommandType::Play;
        std::uint8_t cue = 0;
    };
    static constexpr std::uint32_t kRing = 64;  // a power of two

    static void Callback(void* self, std::uint8_t* stream, int bytes);
    void Push(Command c);

    std::unique_ptr<SoundBank> bank_;
    AudioMixer mixer_;
    std::array<Command, kRing> ring_{};
    std::atomic<std::uint32_t> head_{0};  // written by the game thread
    std::atomic<std::uint32_t> tail_{0};  // written by the audio thread
    std::atomic<bool> muted_{false};
    std::uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 without a device
    bool initialised_ = false;
};

}  // namespace platform
