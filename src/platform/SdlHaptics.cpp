/*
 * Turns a vibration request into one rumble on an SDL device that is opened on first need. Vibrate
 * searches while no device is held, and Open returns early when the device counts are unchanged.
 * HandleEvent drops the held device on a removal and makes the next Vibrate search again. At most
 * one of the two handles is set at a time.
 */
#include "platform/SdlHaptics.h"

#include <SDL.h>

namespace platform {
namespace {
constexpr Uint16 kStrength = 0x9999;  // 60 % of full strength
constexpr Uint32 kDurationMs = 60;
}  // namespace

SdlHaptics::SdlHaptics() {
    // Without the subsystems (a build without joystick support) vibration stays a no-op.
    initialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) == 0;
}

SdlHaptics::~SdlHaptics() {
    Close();
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

void SdlHaptics::Close() {
    if (controller_ != nullptr) SDL_GameControllerClose(controller_);
    if (haptic_ != nullptr) SDL_HapticClose(haptic_);
    controller_ = nullptr;
    haptic_ = nullptr;
}

void SdlHaptics::Open() {
    const int joysticks = SDL_NumJoysticks();
    const int haptics = SDL_NumHaptics();
    if (joysticks == lastJoysticks_ && haptics == lastHaptics_) return;  // nothing new since the last search
    lastJoysticks_ = joysticks;
    lastHaptics_ = haptics;
    for (int i = 0; i < joysticks && controller_ == nullptr; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c == nullptr) continue;
        // A controller without rumble is closed again, so the search can go on to the next one and
        // then to the haptic devices.
        if (SDL_GameControllerHasRumble(c) == SDL_TRUE) {
            controller_ = c;
        } else {
            SDL_GameControllerClose(c);
        }
    }
    if (controller_ != nullptr) return;
    for (int i = 0; i < haptics && haptic_ == nullptr; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h == nullptr) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            haptic_ = h;
        } else {
            SDL_HapticClose(h);
        }
    }
}

void SdlHaptics::Vibrate() {
    if (!initialised_) return;
    if (!hasDevice()) Open();
    if (controller_ != nullptr) {
        if (SDL_GameControllerRumble(controller_, kStrength, kStrength, kDurationMs) == 0) ++delivered_;
    } else if (haptic_ != nullptr) {
        // This call takes a strength from 0 to 1: 0x9999 is 39321, and 39321 / 65535 = 0.6.
        if (SDL_HapticRumblePlay(haptic_, static_cast<float>(kStrength) / 65535.0f, kDurationMs) == 0) ++delivered_;
    }
}

void SdlHaptics::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEREMOVED || event.type == SDL_JOYDEVICEREMOVED) {
        Close();
        // No real count equals -1, so the next search runs even if one device replaced another and
        // the count is 1 both times.
        lastJoysticks_ = -1;
    } else if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_JOYDEVICEADDED) {
        lastJoysticks_ = -1;
    }
}

}  // namespace platform
