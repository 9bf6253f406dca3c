#pragma once

#include <optional>
#include <span>

namespace core {
class KeyValueStore;
}

namespace platform {

/// A window's place on the desktop, in screen points.
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// The window's size and position kept in the settings store between runs.
///
/// Read back only when it still makes sense: a size within 160..8192 points, and a position
/// that keeps at least kVisible points of the window on one of the displays now connected
/// (a display that was unplugged must not leave the window out of sight); a position that
/// fails keeps the size and lets the window be centred.
class WindowPlacement {
public:
    static constexpr const char* kX = "windowX";
    static constexpr const char* kY = "windowY";
    static constexpr const char* kWidth = "windowWidth";
    static constexpr const char* kHeight = "windowHeight";
    static constexpr int kVisible = 64;

    struct Restored {
        int width = 0;
        int height = 0;
        std::optional<WindowRect> position;  ///< x and y meaningful; none: centre it
    };

    static void Save(core::KeyValueStore& store, const WindowRect& rect);
    /// The stored placement on these displays, or none when nothing usable is stored.
    static std::optional<Restored> Load(const core::KeyValueStore& store, std::span<const WindowRect> displays);
};

}  // namespace platform
