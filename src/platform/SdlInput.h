#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/input/InputSource.h"

union SDL_Event;

namespace platform {

/// The window's pointer input as engine input events.
///
/// - Real finger events are touches. SDL's normalised coordinates (0..1 over the window,
///   origin top-left) become drawable pixels with the origin at the bottom-left. Each finger
///   gets the lowest free id from 0 while it is down, whatever SDL's own (64-bit) ids are.
/// - Where no finger is down, the left mouse button is one more finger: press = began,
///   motion while held = moved, release = ended. It does not also report as mouse button 0,
///   so a click is one UI press, not two. The right and middle buttons are mouse buttons 1
///   and 2; every motion updates the mouse position.
/// - Mouse events SDL makes up from touches (SDL_TOUCH_MOUSEID) and finger events it makes
///   up from the mouse (SDL_MOUSE_TOUCHID) are ignored, so nothing is handled twice.
/// - The arrow keys and WASD, a game controller's left stick and its d-pad make the steering
///   stick (engine::Input::stick): keys give full strength in eight directions, the stick
///   its own tilt past a small dead zone; a tilted stick wins over keys. Controllers are
///   opened as they are plugged in and forgotten as they go.
/// - Space, Enter and the controller's A press InputButton::Submit; F1 and the controller's
///   Start press InputButton::DebugMenu.
/// - Losing the window's focus cancels every finger still down and lets go of the keys;
///   losing and regaining it are Focus events (the game pauses meanwhile).
/// - Closing the window, SDL_QUIT, Escape and the Android back key set `quitRequested`.
class SdlInput final : public engine::InputSource {
public:
    static constexpr int kMaxFingers = 16;

    SdlInput();
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// A controller's stick tilt past this share of its range counts; less is at rest.
    static constexpr float kStickDeadZone = 0.2f;
    /// A controller stick's raw axes (SDL: -32768..32767, y down) as a steering vector (y up),
    /// with the dead zone taken out and the rest stretched back to 0..1.
    static core::Vec2 StickFromAxes(int x, int y);

    /// The window's size in screen points and its drawable size in pixels (they differ on
    /// high-density displays); mouse positions are scaled from the first to the second.
    void SetViewSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    /// Takes one event from the SDL queue (every kind may be passed; others are ignored).
    void HandleEvent(const SDL_Event& event);

    bool quitRequested() const { return quit_; }
    void ClearQuitRequest() { quit_ = false; }
    /// Fingers down now, the mouse finger included.
    int activeFingers() const;

    void CollectEvents(std::vector<engine::InputEvent>& out) override;

private:
    struct Slot {
        bool used = false;
        bool mouse = false;  // the left mouse button acting as a finger
        std::int64_t touchId = 0;
        std::int64_t fingerId = 0;
    };

    int FindSlot(std::int64_t touchId, std::int64_t fingerId) const;
    int FindMouseSlot() const;
    int TakeSlot();
    void Push(engine::InputEventType type, int id, float x, float y);
    void CancelAll();
    void SetKey(int key, bool down);
    void PushStickIfChanged();
    void OpenController(int deviceIndex);
    void CloseController(std::int32_t instanceId);
    /// Window points (origin top-left) to drawable pixels (origin bottom-left).
    void MouseToPixels(int x, int y, float& px, float& py) const;

    // The steering keys and d-pad directions held, one bit each (see SetKey).
    unsigned keys_ = 0;
    struct Pad {
        std::int32_t id = -1;        // SDL joystick instance id; -1 free
        void* controller = nullptr;  // SDL_GameController, when we opened it
        int x = 0;
        int y = 0;
    };
    static constexpr int kMaxPads = 4;
    std::array<Pad, kMaxPads> pads_{};
    Pad* FindPad(std::int32_t id, bool create);
    core::Vec2 stick_{};
    bool controllersInitialised_ = false;

    std::array<Slot, kMaxFingers> slots_{};
    std::vector<engine::InputEvent> pending_;
    int windowWidth_ = 1;
    int windowHeight_ = 1;
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
    bool quit_ = false;
};

}  // namespace platform
