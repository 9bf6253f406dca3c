#include "platform/Window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/render/Screen.h"
#include "platform/PlatformUnavailable.h"

namespace platform {
namespace {

[[noreturn]] void Unavailable(const std::string& what) { throw PlatformUnavailable(what + "; " + kHeadlessHint); }

// Keeps the GL driver's libraries loaded until the process ends. SDL unloads the EGL/GLX
// library when its video subsystem quits, and Mesa's driver goes with it while its own
// globals still hold allocations (the leak checker reports them) and its start-up (LLVM for
// llvmpipe) would be paid again by the next window of the process.
void PinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name == nullptr || name[0] == '\0') return 0;
            for (const char* part : {"_dri.so", "libEGL", "libGLX", "libGL.so", "libglapi", "libgallium", "libLLVM"}) {
                if (std::strstr(name, part) != nullptr) {
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            }
            return 0;
        },
        nullptr);
}

}  // namespace

std::optional<std::string> RefuseFallbackDriver(std::string_view driver, bool driverRequested, bool screenshot) {
    if (driverRequested || screenshot) return std::nullopt;
    if (driver != "offscreen" && driver != "dummy") return std::nullopt;
    return "no display (SDL found no screen and fell back to its '" + std::string(driver) +
           "' driver, which shows nothing)";
}

Window::Window(const WindowOptions& options) {
    // A driver the user asked for through SDL_VIDEODRIVER wins. Otherwise a Wayland session
    // gets SDL's Wayland driver (SDL would take X11 through XWayland first), and a window
    // that is to be seen gets only real display drivers: left to itself, SDL falls back to
    // drivers that show nothing, and the game would run unseen.
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const bool driverRequested = requested != nullptr && requested[0] != '\0';
    const bool screenshot = !options.screenshotPath.empty();
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const bool waylandSession = wayland != nullptr && wayland[0] != '\0';
    if (!driverRequested && waylandSession) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
    } else if (!driverRequested && !screenshot) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // an earlier window of this process may have set it
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char* x11 = SDL_getenv("DISPLAY");
        if (!driverRequested && !waylandSession && (x11 == nullptr || x11[0] == '\0')) {
            Unavailable("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        }
        Unavailable(std::string("no display (SDL video: ") + SDL_GetError() + ")");
    }
    videoDriver_ = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if (const auto refusal = RefuseFallbackDriver(videoDriver_, driverRequested, screenshot)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Unavailable(*refusal);
    }

    // 3.3 core with depth (drawn in place without antialiasing); no stencil; the window is
    // never multisampled itself (see the class comment).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = std::max(1, options.width);
    const int h = std::max(1, options.height);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (window_ == nullptr) {
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Unavailable("no window on the '" + videoDriver_ + "' display (SDL: " + error + ")");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr || epoxy_gl_version() < 33) {
        const std::string error = context_ == nullptr ? SDL_GetError() : "the driver offers only an older version";
        if (context_ != nullptr) SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Unavailable("no OpenGL 3.3 core context (" + error + ")");
    }
    PinGlDriver();
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    glRenderer_ = renderer != nullptr ? renderer : "";

    // Adaptive sync first (late frames tear rather than wait a whole refresh), then plain sync.
    // Xvfb reports an error for any interval; that is harmless.
    if (options.vsync) {
        vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    UpdateSize();
}

Window::~Window() {
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::HandleEvent(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT) return;
    const Uint8 e = event.window.event;
    if (e == SDL_WINDOWEVENT_SIZE_CHANGED || e == SDL_WINDOWEVENT_RESIZED || e == SDL_WINDOWEVENT_SHOWN ||
        e == SDL_WINDOWEVENT_MAXIMIZED || e == SDL_WINDOWEVENT_RESTORED) {
        UpdateSize();
    }
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

void Window::UpdateSize() {
    SDL_GetWindowSize(window_, &width_, &height_);
    SDL_GL_GetDrawableSize(window_, &pixelWidth_, &pixelHeight_);
    pixelWidth_ = std::max(1, pixelWidth_);
    pixelHeight_ = std::max(1, pixelHeight_);
    engine::Screen::SetResolution(pixelWidth_, pixelHeight_);
}

}  // namespace platform
