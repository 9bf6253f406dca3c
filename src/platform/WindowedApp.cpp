/*
 * Runs the game in an SDL window: it builds the platform objects, lends them to a runtime and
 * presentation, and drives the frame loop. Attach reads the settings store and Detach writes to it
 * through core::Services, so the store must be installed at both times. A full turn of Run pumps
 * events, calls the frame, swaps and then paces, and window events set background_, which picks
 * the slow rate over the cap. A screenshot path in the options turns off sound and placement and
 * ends the loop after a set number of frames.
 */
#include "platform/WindowedApp.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>
#include <vector>

#include "core/Services.h"
#include "engine/Runtime.h"
#include "engine/render/Presentation.h"
#include "platform/GlRenderer.h"
#include "platform/PlatformUnavailable.h"
#include "platform/SdlHaptics.h"
#include "platform/SdlInput.h"
#include "platform/SdlSound.h"
#include "platform/Window.h"
#include "platform/WindowPlacement.h"

namespace platform {

// The window comes first: the input takes its view size from it, and the renderer needs its GL
// context.
WindowedApp::WindowedApp(const WindowOptions& options) : options_(options) {
    window_ = std::make_unique<Window>(options);
    input_ = std::make_unique<SdlInput>();
    input_->SetViewSize(window_->width(), window_->height(), window_->pixelWidth(), window_->pixelHeight());
    haptics_ = std::make_unique<SdlHaptics>();
    if (options.screenshotPath.empty()) sound_ = std::make_unique<SdlSound>();
    RendererOptions ro;
    ro.msaaSamples = options.msaaSamples;
    ro.fontDir = options.fontDir;
    renderer_ = std::make_unique<GlRenderer>(ro);

    // The frame cap: asked for, or the display's rate when vsync cannot pace the loop. A
    // screenshot run goes as fast as it can unless asked.
    fpsCap_ = options.fpsCap;
    if (fpsCap_ == 0 && !window_->vsync() && options.screenshotPath.empty()) {
        SDL_DisplayMode mode{};
        // A negative index means SDL could not tell the display, so display 0 is asked instead. A
        // 144 Hz mode gives a cap of 144; a failed query or an unspecified rate of 0 gives 60.
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window_->sdlWindow()));
        fpsCap_ = SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    }
}

// Does not touch runtime_ or presentation_, so the placement is stored only by a Detach made
// earlier.
WindowedApp::~WindowedApp() {
    // The runtime may be gone already (see the class comment): only undo what is ours.
    if (&core::Services::Haptics() == haptics_.get()) core::Services::SetHaptics(nullptr);
    if (sound_ != nullptr && &core::Services::Sound() == sound_.get()) core::Services::SetSound(nullptr);
    sound_.reset();
    renderer_.reset();  // GL objects go before the context does
    haptics_.reset();
    input_.reset();
    window_.reset();
}

void WindowedApp::Attach(engine::Runtime& runtime, engine::Presentation& presentation) {
    // On a second Attach the former runtime gives up the renderer before the new one gets it. On a
    // fresh app both pointers are null, so nothing is saved or removed.
    Detach();
    runtime_ = &runtime;
    presentation_ = &presentation;
    presentation.SetInputSource(input_.get());
    runtime.AddSystem(*renderer_);
    core::Services::SetHaptics(haptics_.get());
    RestorePlacement();
    if (sound_ != nullptr) {
        sound_->SetMuted(core::Services::Store().GetInt(kMuteKey, 0) != 0);
        core::Services::SetSound(sound_.get());
    }
}

void WindowedApp::ToggleMute() {
    if (sound_ == nullptr) return;
    sound_->SetMuted(!sound_->muted());
    core::Services::Store().SetInt(kMuteKey, sound_->muted() ? 1 : 0);
}

void WindowedApp::RestorePlacement() {
    if (!options_.restorePlacement || options_.fullscreen || !options_.screenshotPath.empty()) return;
    std::vector<WindowRect> displays;
    // SDL returns a negative count on failure, which leaves the list empty. A display whose bounds
    // cannot be read is left out.
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
    }
    const auto placement = WindowPlacement::Load(core::Services::Store(), displays);
    if (!placement) return;
    SDL_Window* w = window_->sdlWindow();
    // Size before position: SDL works out the centred position from the window's current size.
    SDL_SetWindowSize(w, placement->width, placement->height);
    if (placement->position) {
        SDL_SetWindowPosition(w, placement->position->x, placement->position->y);
    } else {
        SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    window_->Refresh();
    input_->SetViewSize(window_->width(), window_->height(), window_->pixelWidth(), window_->pixelHeight());
}

void WindowedApp::SavePlacement() {
    if (options_.fullscreen || !options_.screenshotPath.empty()) return;
    SDL_Window* w = window_->sdlWindow();
    // In these states the size and position are not those of the normal window, so the values
    // stored earlier are kept.
    if ((SDL_GetWindowFlags(w) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) return;
    WindowRect r;
    SDL_GetWindowPosition(w, &r.x, &r.y);
    SDL_GetWindowSize(w, &r.width, &r.height);
    WindowPlacement::Save(core::Services::Store(), r);
}

void WindowedApp::Detach() {
    // The store is the game's: save while it is still installed.
    if (runtime_ != nullptr) SavePlacement();
    if (runtime_ != nullptr) runtime_->RemoveSystem(*renderer_);
    if (presentation_ != nullptr) presentation_->SetInputSource(nullptr);
    // Compared by address, so a service that someone else has installed since stays in place.
    if (&core::Services::Haptics() == haptics_.get()) core::Services::SetHaptics(nullptr);
    if (sound_ != nullptr && &core::Services::Sound() == sound_.get()) {
        sound_->SetMusic(false);
        core::Services::SetSound(nullptr);
    }
    runtime_ = nullptr;
    presentation_ = nullptr;
}

void WindowedApp::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        window_->HandleEvent(e);
        TrackBackground(e);
        if (e.type == SDL_WINDOWEVENT) {
            input_->SetViewSize(window_->width(), window_->height(), window_->pixelWidth(), window_->pixelHeight());
        }
        // Key repeats are ignored, so holding M toggles once. The key press still goes on to the
        // input below.
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0 && e.key.keysym.sym == SDLK_m) ToggleMute();
        input_->HandleEvent(e);
        haptics_->HandleEvent(e);
    }
}

// Focus and minimising are tracked apart because their events come separately. After MINIMIZED,
// FOCUS_LOST and RESTORED the window is still in the background; only FOCUS_GAINED then ends it.
// The sound is told just when the combined state changes.
void WindowedApp::TrackBackground(const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
        default: return;
    }
    const bool background = !focused_ || minimised_;
    if (background == background_) return;
    background_ = background;
    if (sound_ != nullptr) sound_->SetPaused(background);
}

// Keeps a schedule instead of sleeping a fixed time, so a frame's own work counts towards its
// period. At 10 fps the period is 100 ms: with nextFrame_ at 1000 and now at 1040, the next is due
// at 1100 and the sleep is 60 ms. `fps` must be above 0, as the period is 1 / fps.
void WindowedApp::Pace(int fps) {
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const auto now = clock::now();
    // A frame that ran late starts the schedule again rather than rushing the next ones.
    if (nextFrame_ < now - period) nextFrame_ = now;
    nextFrame_ += period;
    if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
}

int WindowedApp::Run(const std::function<void()>& frame) {
    const bool screenshot = !options_.screenshotPath.empty();
    for (;;) {
        PumpEvents();
        // Tested between the events and the frame, so a quit request runs no further frame.
        if (input_->quitRequested()) return 0;
        frame();
        ++frames_;
        if (screenshot && frames_ >= options_.screenshotFrames) {
            try {
                // Written before Swap, since GL leaves the back buffer's contents undefined after
                // one.
                WriteScreenshot(options_.screenshotPath);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "arena: %s\n", e.what());
                return 1;
            }
            return 0;
        }
        if (stopRequested_) return 0;
        window_->Swap();
        if (background_) {
            Pace(kBackgroundFps);
        } else if (fpsCap_ > 0) {
            Pace(fpsCap_);
        }
    }
}

int RunWindowed(const WindowOptions& options, const std::function<int(WindowedApp&)>& body) {
    std::unique_ptr<WindowedApp> app;
    try {
        app = std::make_unique<WindowedApp>(options);
    } catch (const PlatformUnavailable& e) {
        std::fprintf(stderr, "arena: %s\n", e.what());
        return 2;
    }
    // Runs outside the try: an exception from the body reaches the caller and is not turned into
    // status 2. Objects local to the body are gone before the app is destroyed.
    return body(*app);
}

}  // namespace platform
