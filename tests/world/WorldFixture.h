#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/Log.h"
#include "core/MemoryKeyValueStore.h"
#include "core/Services.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Texture.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/ProceduralMesh.h"
#include "support/PresentationDriver.h"

namespace world_test {

/// A runtime with physics and scripted input on a 1080 x 1920 screen, for the scenery
/// components that cast rays and read the pointer.
class WorldFixture : public ::testing::Test {
protected:
    WorldFixture() {
        engine::RegisterEngineComponents();
        core::Services::SetStore(&store);
        core::Log::SetEnabled(true);
    }
    ~WorldFixture() override { core::Services::SetStore(nullptr); }

    engine::Scene& Load(const engine::Runtime::SceneBuilder& build) { return driver.runtime.LoadScene("test", build); }

    /// The main camera at (0, 0, -10) looking along +z: the origin is the screen's centre.
    static engine::Camera& MainCamera(engine::Scene& s) {
        engine::GameObject& cam = s.CreateObject("Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 0, -10});
        return cam.AddComponent<engine::Camera>();
    }

    static std::shared_ptr<engine::Material> Solid(core::Rgba color, const char* shader = "Standard") {
        auto m = std::make_shared<engine::Material>();
        m->shader = shader;
        m->color = color;
        return m;
    }

    /// A box of `size` with a mesh renderer and a matching box collider.
    static engine::GameObject& Block(engine::Scene& s, const char* name, core::Vec3 position, core::Vec3 size,
                                     std::shared_ptr<engine::Material> material);

    core::MemoryKeyValueStore store;
    testing_support::PresentationDriver driver;
    engine::PhysicsWorld physics{driver.runtime};
};

/// A texture of `w` x `h` filled with one colour.
inline std::shared_ptr<engine::Texture> Filled(int w, int h, core::Rgba c) {
    auto t = std::make_shared<engine::Texture>();
    t->Resize(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
    }
    return t;
}

}  // namespace world_test
