#pragma once

#include "core/HapticsService.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Haptic;

namespace platform {

/// Vibration through SDL2: rumble on the first game controller that has it, else on the first
/// haptic device that can rumble (a phone's motor, a joystick), else nothing at all.
/// Devices plugged in later are found at the next vibration.
class SdlHaptics final : public core::HapticsService {
public:
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    /// One short buzz (60 ms at 60 % strength) where a device can; otherwise nothing.
    void Vibrate() override;
    /// Forgets a device that was unplugged (and lets a new one be found).
    void HandleEvent(const SDL_Event& event);

    bool hasDevice() const { return controller_ != nullptr || haptic_ != nullptr; }
    /// Vibrations a device accepted.
    int delivered() const { return delivered_; }

private:
    void Open();
    void Close();

    bool initialised_ = false;
    _SDL_GameController* controller_ = nullptr;
    _SDL_Haptic* haptic_ = nullptr;
    // Devices seen at the last search; a search runs again only when a count changes.
    int lastJoysticks_ = -1;
    int lastHaptics_ = -1;
    int delivered_ = 0;
};

}  // namespace platform
