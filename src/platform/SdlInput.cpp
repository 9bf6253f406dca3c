#include "platform/SdlInput.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

using engine::InputEventType;

SdlInput::SdlInput() { pending_.reserve(256); }

void SdlInput::SetViewSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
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
        s = Slot{};
    }
}

void SdlInput::MouseToPixels(int x, int y, float& px, float& py) const {
    // Pixel centres: the top-left pixel of the window is (0.5, height - 0.5).
    const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
    px = (static_cast<float>(x) + 0.5f) * sx;
    py = static_cast<float>(pixelHeight_) - (static_cast<float>(y) + 0.5f) * sy;
}

void SdlInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            return;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) quit_ = true;
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAll();
            return;

        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = e.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) return;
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
            if (mouseSlot >= 0 && (m.state & SDL_BUTTON_LMASK) != 0) Push(InputEventType::TouchMove, mouseSlot, px, py);
            return;
        }
        default:
            return;
    }
}

void SdlInput::CollectEvents(std::vector<engine::InputEvent>& out) {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

}  // namespace platform
