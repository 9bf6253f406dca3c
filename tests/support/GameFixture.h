#pragma once

#include <gtest/gtest.h>

#include "core/MemoryKeyValueStore.h"
#include "core/Log.h"
#include "core/Services.h"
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

    core::MemoryKeyValueStore store;
    FrameDriver driver;
};

}  // namespace testing_support
