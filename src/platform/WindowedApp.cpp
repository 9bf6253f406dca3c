#include "platform/WindowedApp.h"

#include <SDL.h>

#include <cstdio>
#include <exception>

#include "core/Services.h"
#include "engine/Runtime.h"
#include "engine/render/Presentation.h"
#include "platform/GlRenderer.h"
#include "platform/PlatformUnavailable.h"
#include "platform/SdlHaptics.h"
#include "platform/SdlInput.h"
#include "platform/SdlSound.h"
#include "platform/Window.h"

namespace platform {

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
}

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
    Detach();
    runtime_ = &runtime;
    presentation_ = &presentation;
    presentation.SetInputSource(input_.get());
    runtime.AddSystem(*renderer_);
    core::Services::SetHaptics(haptics_.get());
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

void WindowedApp::Detach() {
    if (runtime_ != nullptr) runtime_->RemoveSystem(*renderer_);
    if (presentation_ != nullptr) presentation_->SetInputSource(nullptr);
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
        if (e.type == SDL_WINDOWEVENT) {
            input_->SetViewSize(window_->width(), window_->height(), window_->pixelWidth(), window_->pixelHeight());
        }
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0 && e.key.keysym.sym == SDLK_m) ToggleMute();
        input_->HandleEvent(e);
        haptics_->HandleEvent(e);
    }
}

int WindowedApp::Run(const std::function<void()>& frame) {
    const bool screenshot = !options_.screenshotPath.empty();
    for (;;) {
        PumpEvents();
        if (input_->quitRequested()) return 0;
        frame();
        ++frames_;
        if (stopRequested_) return 0;
        if (screenshot && frames_ >= options_.screenshotFrames) {
            try {
                WriteScreenshot(options_.screenshotPath);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "arena: %s\n", e.what());
                return 1;
            }
            return 0;
        }
        window_->Swap();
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
    return body(*app);
}

}  // namespace platform
