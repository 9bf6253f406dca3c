#pragma once

#include <filesystem>
#include <string>

namespace platform {

/// How the game's window opens and how long it runs.
struct WindowOptions {
    std::string title = "Arena";
    int width = 540;          ///< screen points; portrait by default
    int height = 960;         ///< screen points
    bool fullscreen = false;  ///< borderless at the desktop's resolution
    bool vsync = true;        ///< wait for the display's refresh where the driver allows it
    /// Frames a second at most; 0 caps at the display's refresh rate when vsync is off or
    /// unavailable (and not at all in a screenshot run), so the loop never spins.
    int fpsCap = 0;
    /// Open at the size and place stored by the last run (off when the command line gives a
    /// size, and for screenshots and replays); the window's placement is stored on the way out
    /// either way, unless fullscreen or a screenshot.
    bool restorePlacement = true;
    int msaaSamples = -1;  ///< antialiasing samples per pixel; 0 off; -1 as RendererOptions says
    /// When set, the run ends after `screenshotFrames` frames by writing that frame here as PNG.
    std::filesystem::path screenshotPath;
    int screenshotFrames = 1;
    /// The folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf.
    std::filesystem::path fontDir = "/usr/share/fonts/truetype/dejavu";
};

}  // namespace platform
