#pragma once

#include <memory>

#include "app/Game.h"
#include "core/Clock.h"
#include "core/Services.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"

namespace testing_support {

/// The whole game on a manual clock with scripted input, on a 1080 x 1920 screen, with the
/// settings and analytics in memory (the services' recording defaults).
struct GameDriver {
    explicit GameDriver(int firstScene = 0) {
        core::Services::Reset();
        engine::Screen::SetResolution(1080, 1920);
        game = std::make_unique<arena::Game>(clock, arena::GameOptions::Scripted());
        game->SetInputSource(&input);
        game->LoadScene(firstScene);
    }
    ~GameDriver() {
        game.reset();
        core::Services::Reset();
    }
    void Frame(double realDelta = 1.0 / 60.0) {
        clock.Advance(realDelta);
        game->Frame();
    }
    void Frames(int n, double realDelta = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) Frame(realDelta);
    }
    engine::Scene& scene() { return game->runtime().scene(); }

    core::ManualClock clock;
    engine::ScriptedInput input;
    std::unique_ptr<arena::Game> game;
};

}  // namespace testing_support
