#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/WindowOptions.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

/// Whether a window may open on the video driver SDL chose: the "offscreen" and "dummy"
/// drivers show nothing, so unless the user asked for a driver (SDL_VIDEODRIVER) or only a
/// screenshot is wanted, they are refused with the one-line reason returned here.
std::optional<std::string> RefuseFallbackDriver(std::string_view driver, bool driverRequested, bool screenshot);

/// The game's SDL2 window with an OpenGL 3.3 core context made current on this thread.
///
/// The drawable size (pixels) is the engine's screen size: the constructor and every resize
/// call engine::Screen::SetResolution with it, so cameras and canvases follow the window.
/// The window's own framebuffer is single-sampled with a depth buffer: the renderer draws
/// into it directly, or with antialiasing into a multisampled framebuffer resolved into it.
class Window {
public:
    /// Throws PlatformUnavailable (one line, with how to run headless) when there is no
    /// display or no OpenGL 3.3 core context.
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Follows size changes; other events are ignored.
    void HandleEvent(const SDL_Event& event);
    /// Reads the size again after the app changed it (engine::Screen follows).
    void Refresh() { UpdateSize(); }
    /// Shows the finished frame (waits for the display when vsync is on).
    void Swap();

    int width() const { return width_; }  ///< screen points
    int height() const { return height_; }
    int pixelWidth() const { return pixelWidth_; }  ///< drawable pixels (the engine's screen size)
    int pixelHeight() const { return pixelHeight_; }
    bool vsync() const { return vsync_; }
    /// The video driver ("x11", "wayland", "offscreen") and the GL renderer's name.
    const std::string& videoDriver() const { return videoDriver_; }
    const std::string& glRenderer() const { return glRenderer_; }
    SDL_Window* sdlWindow() const { return window_; }

private:
    void UpdateSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    int width_ = 0;
    int height_ = 0;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    bool vsync_ = false;
    std::string videoDriver_;
    std::string glRenderer_;
};

}  // namespace platform
