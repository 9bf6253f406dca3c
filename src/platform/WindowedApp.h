#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "core/Clock.h"
#include "platform/WindowOptions.h"

union SDL_Event;

namespace engine {
class Runtime;
class Presentation;
}  // namespace engine

namespace platform {

class Window;
class SdlInput;
class SdlHaptics;
class SdlSound;
class GlRenderer;

/// The game in a window: the window and its GL context, the renderer, the SDL input,
/// haptics and sound, and the frame loop on the system clock.
///
///     return platform::RunWindowed(options, [&](platform::WindowedApp& app) {
///         arena::Game game(app.clock(), gameOptions);
///         app.Attach(game.runtime(), game.presentation());
///         game.LoadScene(0);
///         return app.Run([&] { game.Frame(); });
///     });
///
/// Attach makes the window's input the presentation's input source, adds the renderer to the
/// runtime (it draws in OnFrameEnd) and installs the haptics and the sound in core::Services
/// (a screenshot run opens no audio). M mutes and unmutes; the setting is kept in the store
/// under kMuteKey. Attach also moves the window to the size and place stored by the last run
/// and Detach stores them (WindowPlacement, WindowOptions::restorePlacement).
///
/// The loop never spins: it waits for the display (vsync) or, where vsync is off or does not
/// work, sleeps to the frame cap (WindowOptions::fpsCap, else the display's refresh rate).
/// While the window is in the background (focus lost, minimised) the game pauses (the input's
/// Focus events; see arena::FocusPause), the sound holds still and frames slow to
/// kBackgroundFps. The app must outlive the runtime it is attached to (as above, where the
/// game lives inside the body), or Detach first.
class WindowedApp {
public:
    /// Opens everything; throws PlatformUnavailable (no display, no GL 3.3 core, no font).
    explicit WindowedApp(const WindowOptions& options);
    ~WindowedApp();
    WindowedApp(const WindowedApp&) = delete;
    WindowedApp& operator=(const WindowedApp&) = delete;

    /// The wall clock the runtime should run on.
    core::RealTimeClock& clock() { return clock_; }

    void Attach(engine::Runtime& runtime, engine::Presentation& presentation);
    void Detach();

    /// Pumps the window's events and calls `frame` (one runtime frame, which renders) until
    /// the window closes or Escape is pressed; returns 0. With a screenshot path in the
    /// options, it stops after `screenshotFrames` frames instead, writes that frame as PNG and
    /// returns 0, or 1 (with a line on stderr) when the file cannot be written.
    int Run(const std::function<void()>& frame);
    /// Makes Run return 0 after the frame in progress (a replay that has played its last frame).
    void Stop() { stopRequested_ = true; }
    /// Frames run by Run so far.
    int frames() const { return frames_; }
    /// Frames a second while the window is in the background.
    static constexpr int kBackgroundFps = 10;
    /// The frame rate Run holds to in the foreground (0: the display's vsync paces it).
    int fpsCap() const { return fpsCap_; }
    bool inBackground() const { return background_; }

    Window& window() { return *window_; }
    SdlInput& input() { return *input_; }
    SdlHaptics& haptics() { return *haptics_; }
    /// Null in a screenshot run.
    SdlSound* sound() { return sound_.get(); }

    /// The stored setting that mutes the sound (1 muted, 0 or absent not).
    static constexpr const char* kMuteKey = "mute";
    void ToggleMute();
    GlRenderer& renderer() { return *renderer_; }

private:
    void PumpEvents();
    void TrackBackground(const SDL_Event& e);
    void RestorePlacement();
    void SavePlacement();
    /// Sleeps until the next frame is due at `fps` frames a second.
    void Pace(int fps);

    WindowOptions options_;
    core::SystemClock clock_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<SdlHaptics> haptics_;
    std::unique_ptr<SdlSound> sound_;
    std::unique_ptr<GlRenderer> renderer_;
    engine::Runtime* runtime_ = nullptr;
    engine::Presentation* presentation_ = nullptr;
    int frames_ = 0;
    bool stopRequested_ = false;
    int fpsCap_ = 0;
    bool focused_ = true;
    bool minimised_ = false;
    bool background_ = false;
    std::chrono::steady_clock::time_point nextFrame_{};
};

/// Makes a WindowedApp and runs `body` with it, returning body's exit status. When the
/// window cannot be had, prints the one-line reason to stderr ("arena: no display ...; run
/// headless with ...") and returns 2.
int RunWindowed(const WindowOptions& options, const std::function<int(WindowedApp&)>& body);

}  // namespace platform
