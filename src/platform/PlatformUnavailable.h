#pragma once

#include <stdexcept>
#include <string>

namespace platform {

/// The window or the GPU cannot be had: no display, no OpenGL 3.3 core context, no font.
/// The message is one line that says what is missing and how to run without a window; the
/// app prints it and exits with status 2 (RunWindowed does both).
class PlatformUnavailable : public std::runtime_error {
public:
    explicit PlatformUnavailable(const std::string& what) : std::runtime_error(what) {}
};

/// The end of every PlatformUnavailable message: the ways to run without a window.
inline constexpr const char* kHeadlessHint =
    "run headless with `arena sim`, or render without a display with SDL_VIDEODRIVER=offscreen or xvfb-run -a";

}  // namespace platform
