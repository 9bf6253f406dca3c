#pragma once

namespace engine {

/// The size of the display in pixels, read live by game code.
///
/// The window sets it on start-up and on every resize; headless runs (tests, the simulator)
/// set it themselves. Before anything sets it, it is the 1080 x 1920 portrait reference.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    /// Sizes below 1 pixel are raised to 1, so aspect ratios stay finite.
    static void SetResolution(int width, int height);

    /// Whether anything draws the screen. Headless runs that draw nothing (the simulator) say
    /// false, and work whose only reader is the picture may then be skipped: fading occluders,
    /// moving particles, badges turning to the camera, the screen-edge arrows, the characters'
    /// lean. Nothing the game decides may depend on that work. Default true.
    static bool drawn() { return drawn_; }
    static void SetDrawn(bool drawn) { drawn_ = drawn; }

    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

private:
    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
    static inline bool drawn_ = true;
};

}  // namespace engine
