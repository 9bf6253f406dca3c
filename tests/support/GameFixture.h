#pragma once

#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/MemoryKeyValueStore.h"
#include "core/Services.h"
#include "engine/render/Camera.h"
#include "engine/scene/EngineComponents.h"
#include "support/FrameDriver.h"

namespace testing_support {

/// A runtime with an in-memory store installed, for tests of game components built in code.
class GameFixture : public ::testing::Test {
protected:
    // Copies made with Instantiate carry only registered classes, so register the runtime's.
    GameFixture() {
        engine::RegisterEngineComponents();
        core::Services::SetStore(&store);
        core::Log::SetEnabled(true);  // a round director switches it off for the rest of the run
    }
    void EnableLogForCapture() { core::Log::SetDeveloperOverride(true); }
    void TearDownLog() {
        core::Log::SetDeveloperOverride(false);
        core::Log::SetEnabled(true);
    }
    ~GameFixture() override {
        TearDownLog();
        core::Services::SetStore(nullptr);
    }

    engine::Scene& Load(const engine::Runtime::SceneBuilder& build) { return driver.runtime.LoadScene("test", build); }
    engine::Scene& scene() { return driver.runtime.scene(); }
    /// The main camera, 10 units behind the origin looking along +z (the origin projects to
    /// the screen centre).
    static engine::Camera& MakeMainCamera(engine::Scene& s) {
        engine::GameObject& cam = s.CreateObject("Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 0, -10});
        return cam.AddComponent<engine::Camera>();
    }

    core::MemoryKeyValueStore store;
    FrameDriver driver;
};

}  // namespace testing_support
