/*
 * Translates SDL events into a queue of engine input events. HandleEvent appends to the queue, and
 * CollectEvents passes it on in arrival order and empties it. Fingers and the left mouse button
 * share one slot table whose index is the touch id. Keys, d-pad and stick axes instead update held
 * state, from which PushStickIfChanged derives a single steering vector. Pointer positions are
 * scaled by the sizes from SetViewSize, so it has to be called before pointer events arrive and
 * again after a resize.
 */
#include "platform/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

using engine::InputEventType;

namespace {

// One bit per steering key: four directions (left, right, up, down) from each of three
// sources (arrows, WASD, d-pad), so letting go of one key keeps another held.
enum Direction : unsigned { kLeft = 1u, kRight = 2u, kUp = 4u, kDown = 8u };
// Shifts that put the three sources side by side in one word: arrows in bits 0 to 3, WASD in 4 to
// 7, d-pad in 8 to 11. S, for example, is 8 << 4 = 128.
constexpr int kArrows = 0, kWasd = 4, kDpad = 8;

// The bit of a steering key, or 0.
unsigned KeyBit(SDL_Keycode key) {
    // These are key codes, not scan codes, so WASD follows the letters of the keyboard layout and
    // not the key positions.
    switch (key) {
        case SDLK_LEFT: return kLeft << kArrows;
        case SDLK_RIGHT: return kRight << kArrows;
        case SDLK_UP: return kUp << kArrows;
        case SDLK_DOWN: return kDown << kArrows;
        case SDLK_a: return kLeft << kWasd;
        case SDLK_d: return kRight << kWasd;
        case SDLK_w: return kUp << kWasd;
        case SDLK_s: return kDown << kWasd;
        default: return 0;
    }
}

unsigned PadBit(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kLeft << kDpad;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kRight << kDpad;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return kUp << kDpad;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kDown << kDpad;
        default: return 0;
    }
}

// Held keys as a steering vector: full strength toward the sum of their directions.
core::Vec2 KeysVector(unsigned keys) {
    unsigned held = 0;
    // Folds the sources into four bits, so Left and A together count once. With D and Up held,
    // `keys` is 32 + 4 and `held` is 2 + 4 = 6, so x = y = 1 and the result is about (0.707,
    // 0.707). Opposite directions cancel, and a zero sum skips the division.
    for (int shift : {kArrows, kWasd, kDpad}) held |= (keys >> shift) & 15u;
    const float x = ((held & kRight) != 0 ? 1.0f : 0.0f) - ((held & kLeft) != 0 ? 1.0f : 0.0f);
    const float y = ((held & kUp) != 0 ? 1.0f : 0.0f) - ((held & kDown) != 0 ? 1.0f : 0.0f);
    const float length = std::sqrt(x * x + y * y);
    return length > 0.0f ? core::Vec2{x / length, y / length} : core::Vec2{};
}

}  // namespace

SdlInput::SdlInput() {
    // Clearing the vector keeps its capacity, so up to 256 events between two collections need no
    // allocation.
    pending_.reserve(256);
    controllersInitialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlInput::~SdlInput() {
    for (Pad& p : pads_) {
        if (p.controller != nullptr) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.controller));
    }
    if (controllersInitialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

core::Vec2 SdlInput::StickFromAxes(int x, int y) {
    // SDL's range is lopsided: -32768 / 32767 falls just below -1, and the clamp brings it back.
    const core::Vec2 v{std::clamp(static_cast<float>(x) / 32767.0f, -1.0f, 1.0f),
                       std::clamp(-static_cast<float>(y) / 32767.0f, -1.0f, 1.0f)};
    const float length = v.Length();
    if (length <= kStickDeadZone) return {};
    // Steering grows from zero at the edge of the dead zone instead of jumping to 0.2. An x of
    // 19660 with y at 0 has length 0.6 and gives (0.6 - 0.2) / 0.8 = 0.5. Corners of the range are
    // longer than 1 and are capped.
    const float strength = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone));
    return v * (strength / length);
}

// Finds the entry for an instance id; with `create` it claims the first free one if there is none.
// The result is null when the id is unknown or no entry is free, so callers have to check it.
SdlInput::Pad* SdlInput::FindPad(std::int32_t id, bool create) {
    for (Pad& p : pads_) {
        if (p.id == id) return &p;
    }
    if (!create) return nullptr;
    for (Pad& p : pads_) {
        if (p.id < 0) {
            p = Pad{id, nullptr, 0, 0};
            return &p;
        }
    }
    return nullptr;
}

void SdlInput::OpenController(int deviceIndex) {
    if (!controllersInitialised_ || SDL_IsGameController(deviceIndex) != SDL_TRUE) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (c == nullptr) return;
    // The device index serves only to open the controller; later events name it by instance id, so
    // the entry is keyed by that.
    Pad* pad = FindPad(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)), true);
    if (pad == nullptr || pad->controller != nullptr) {
        // SDL counts repeated opens of one controller, so this close undoes only the open above
        // and leaves a handle we already hold working.
        SDL_GameControllerClose(c);  // more controllers than we follow, or one we hold already
        return;
    }
    pad->controller = c;
}

void SdlInput::CloseController(std::int32_t instanceId) {
    Pad* pad = FindPad(instanceId, false);
    if (pad == nullptr) return;
    if (pad->controller != nullptr) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad->controller));
    *pad = Pad{};
    // Its d-pad goes with it.
    keys_ &= ~(15u << kDpad);
    PushStickIfChanged();
}

void SdlInput::SetKey(int key, bool down) {
    const unsigned bit = KeyBit(key);
    if (bit == 0) return;
    // Setting a bit that is already set changes nothing, so key repeats send no stick event.
    keys_ = down ? (keys_ | bit) : (keys_ & ~bit);
    PushStickIfChanged();
}

// Works the vector out afresh from all held state, so a released stick falls back to keys that are
// still down. Code that changes `keys_` or a pad's axes has to call this afterwards, or the engine
// keeps the old direction.
void SdlInput::PushStickIfChanged() {
    // The most tilted controller stick, else the keys.
    core::Vec2 v{};
    for (const Pad& p : pads_) {
        if (p.id < 0) continue;
        const core::Vec2 s = StickFromAxes(p.x, p.y);
        // The comparison is strict, so of two equally tilted sticks the earlier entry wins.
        if (s.SqrLength() > v.SqrLength()) v = s;
    }
    // StickFromAxes returns exactly zero inside the dead zone, so comparing with zero is enough to
    // tell that no stick is in use.
    if (v.SqrLength() == 0.0f) v = KeysVector(keys_);
    if (v == stick_) return;
    stick_ = v;
    Push(InputEventType::Stick, 0, v.x, v.y);
}

void SdlInput::SetViewSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    // At least 1, because MouseToPixels divides by the window size.
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
}

int SdlInput::activeFingers() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.used; }));
}

int SdlInput::FindSlot(std::int64_t touchId, std::int64_t fingerId) const {
    for (int i = 0; i < kMaxFingers; ++i) {
        const Slot& s = slots_[static_cast<std::size_t>(i)];
        // Both ids have to match, since a finger id is only unique within its touch device. The
        // mouse slot is skipped because its ids are placeholders of 0 that a real finger could
        // share.
        if (s.used && !s.mouse && s.touchId == touchId && s.fingerId == fingerId) return i;
    }
    return -1;
}

int SdlInput::FindMouseSlot() const {
    for (int i = 0; i < kMaxFingers; ++i) {
        if (slots_[static_cast<std::size_t>(i)].used && slots_[static_cast<std::size_t>(i)].mouse) return i;
    }
    return -1;
}

// Returns the lowest free index without reserving it: the caller must mark the slot used, or the
// next call returns the same one.
int SdlInput::TakeSlot() {
    for (int i = 0; i < kMaxFingers; ++i) {
        if (!slots_[static_cast<std::size_t>(i)].used) return i;
    }
    return -1;
}

void SdlInput::Push(InputEventType type, int id, float x, float y) { pending_.push_back({type, id, {x, y}}); }

void SdlInput::CancelAll() {
    for (int i = 0; i < kMaxFingers; ++i) {
        Slot& s = slots_[static_cast<std::size_t>(i)];
        if (!s.used) continue;
        Push(InputEventType::TouchCancel, i, 0.0f, 0.0f);
        // With the slot free, later motion or release of this finger finds no match and is dropped
        // until it goes down again.
        s = Slot{};
    }
}

void SdlInput::MouseToPixels(int x, int y, float& px, float& py) const {
    // Pixel centres: the top-left pixel of the window is (0.5, height - 0.5).
    const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
    // In a 100 x 100 point window drawn at 200 x 200 pixels the scale is 2, so point (0, 0)
    // becomes (1, 199), the middle of the 2 x 2 pixels it covers.
    px = (static_cast<float>(x) + 0.5f) * sx;
    py = static_cast<float>(pixelHeight_) - (static_cast<float>(y) + 0.5f) * sy;
}

void SdlInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; return;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) quit_ = true;
            SetKey(key, true);
            // Repeats stop here, so holding Space presses Submit once.
            if (e.key.repeat != 0) return;
            if (key == SDLK_SPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                Push(InputEventType::ButtonPress, static_cast<int>(engine::InputButton::Submit), 0.0f, 0.0f);
            } else if (key == SDLK_F1) {
                Push(InputEventType::ButtonPress, static_cast<int>(engine::InputButton::DebugMenu), 0.0f, 0.0f);
            }
            return;
        }
        case SDL_KEYUP: SetKey(e.key.keysym.sym, false); return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Touches are cancelled and key steering is let go before the Focus event is
                // queued, so the engine reads those changes first.
                CancelAll();
                keys_ = 0;  // keys let go while away send no key-up
                PushStickIfChanged();
                // The id carries the state: 0 for focus lost, 1 for focus gained.
                Push(InputEventType::Focus, 0, 0.0f, 0.0f);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                Push(InputEventType::Focus, 1, 0.0f, 0.0f);
            }
            return;

        // SDL puts a device index in `which` when a controller is added, but an instance id when
        // it is removed.
        case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); return;
        case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); return;
        case SDL_CONTROLLERAXISMOTION: {
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
            // An entry is made on demand, so a tilt counts even if no handle has been stored for
            // this id yet; with no entry free it is dropped.
            Pad* pad = FindPad(e.caxis.which, true);
            if (pad == nullptr) return;
            (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? pad->x : pad->y) = e.caxis.value;
            // SDL reports the axes one at a time, so a diagonal move can reach the engine as two
            // stick events.
            PushStickIfChanged();
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (const unsigned bit = PadBit(e.cbutton.button)) {
                keys_ = down ? (keys_ | bit) : (keys_ & ~bit);
                PushStickIfChanged();
            } else if (down && e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
                Push(InputEventType::ButtonPress, static_cast<int>(engine::InputButton::Submit), 0.0f, 0.0f);
            } else if (down && e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
                Push(InputEventType::ButtonPress, static_cast<int>(engine::InputButton::DebugMenu), 0.0f, 0.0f);
            }
            return;
        }

        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = e.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) return;
            // On an 800 x 600 drawable, (0.25, 0.25) becomes (200, 450), as (1 - 0.25) * 600 =
            // 450.
            const float px = f.x * static_cast<float>(pixelWidth_);
            const float py = (1.0f - f.y) * static_cast<float>(pixelHeight_);
            int slot = FindSlot(f.touchId, f.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (slot >= 0) {  // a down we already track (a lost up): treat as a move
                    Push(InputEventType::TouchMove, slot, px, py);
                    return;
                }
                slot = TakeSlot();
                if (slot < 0) return;  // more fingers than we track
                slots_[static_cast<std::size_t>(slot)] = Slot{true, false, f.touchId, f.fingerId};
                Push(InputEventType::TouchDown, slot, px, py);
            } else if (slot >= 0) {
                if (e.type == SDL_FINGERMOTION) {
                    Push(InputEventType::TouchMove, slot, px, py);
                } else {
                    // The slot is freed only after its index has gone into the event; the next
                    // finger down may then get the same id.
                    Push(InputEventType::TouchUp, slot, px, py);
                    slots_[static_cast<std::size_t>(slot)] = Slot{};
                }
            }
            return;
        }

        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = e.button;
            if (b.which == SDL_TOUCH_MOUSEID) return;
            float px = 0.0f;
            float py = 0.0f;
            MouseToPixels(b.x, b.y, px, py);
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (b.button == SDL_BUTTON_LEFT) {
                const int mouseSlot = FindMouseSlot();
                if (down) {
                    // The mouse's own slot is left out of the count, so this is true only for real
                    // fingers. A press refused for that reason takes no slot, and its release then
                    // does nothing either.
                    const bool fingerDown = activeFingers() > (mouseSlot >= 0 ? 1 : 0);
                    if (mouseSlot >= 0 || fingerDown) return;
                    const int slot = TakeSlot();
                    if (slot < 0) return;
                    slots_[static_cast<std::size_t>(slot)] = Slot{true, true, 0, 0};
                    Push(InputEventType::TouchDown, slot, px, py);
                } else if (mouseSlot >= 0) {
                    Push(InputEventType::TouchUp, mouseSlot, px, py);
                    slots_[static_cast<std::size_t>(mouseSlot)] = Slot{};
                }
            } else if (b.button == SDL_BUTTON_RIGHT || b.button == SDL_BUTTON_MIDDLE) {
                const int id = b.button == SDL_BUTTON_RIGHT ? 1 : 2;
                Push(down ? InputEventType::MouseDown : InputEventType::MouseUp, id, px, py);
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = e.motion;
            if (m.which == SDL_TOUCH_MOUSEID) return;
            float px = 0.0f;
            float py = 0.0f;
            MouseToPixels(m.x, m.y, px, py);
            Push(InputEventType::MouseMove, 0, px, py);
            const int mouseSlot = FindMouseSlot();
            // A button still held after a focus loss has no slot any more, so it moves the pointer
            // without dragging.
            if (mouseSlot >= 0 && (m.state & SDL_BUTTON_LMASK) != 0) Push(InputEventType::TouchMove, mouseSlot, px, py);
            return;
        }
        default: return;
    }
}

void SdlInput::CollectEvents(std::vector<engine::InputEvent>& out) {
    // Appends, so events already in `out` stay ahead of these.
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

}  // namespace platform
