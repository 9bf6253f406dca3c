/*
 * Checks what a draw list holds after being built from the loaded scene: the camera passes in
 * drawing order, the items of each pass, the sky, and the canvases with their graphics. A test
 * fills a scene through the driver, builds the list and compares object names with the expected
 * order. Passes do not hold items themselves but mark ranges in one shared array, which PassNames
 * reads back. The last test checks the render queue numbers by which opaque and transparent
 * materials are told apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/PresentationDriver.h"

namespace {

using Names = std::vector<std::string>;

// A layer index; the culling masks below shift it into a bit.
constexpr int kGradientLayer = 7;

// An item draws either a renderer or a particle system. With no renderer set, the particle pointer
// is followed unchecked, so it must be set.
std::string NameOf(const engine::DrawItem& item) {
    return item.renderer != nullptr ? item.renderer->gameObject().name() : item.particles->gameObject().name();
}

// Reads the half-open range from first to first + count. The pass index is not checked, so callers
// assert the number of cameras beforehand.
Names PassNames(const engine::DrawList& list, std::size_t pass) {
    Names out;
    const engine::CameraPass& p = list.cameras[pass];
    for (std::uint32_t i = p.first; i < p.first + p.count; ++i) out.push_back(NameOf(list.items[i]));
    return out;
}

class DrawListTest : public ::testing::Test {
protected:
    // The filter gets no mesh, as the list names such a renderer all the same. The reference
    // returned lets a test disable or reparent it afterwards.
    engine::MeshRenderer& AddRenderer(engine::Scene& s, const char* name, int layer,
                                      std::shared_ptr<engine::Material> m) {
        engine::GameObject& o = s.CreateObject(name);
        o.SetLayer(layer);
        o.AddComponent<engine::MeshFilter>();
        auto& r = o.AddComponent<engine::MeshRenderer>();
        r.SetMaterial(std::move(m));
        return r;
    }

    testing_support::PresentationDriver driver;
};

TEST_F(DrawListTest, CamerasDrawInDepthOrderWithTheirMasksAndClearFlags) {
    auto opaque = std::make_shared<engine::Material>();
    auto glass = std::make_shared<engine::Material>();
    glass->renderQueue = 3000;
    auto sky = std::make_shared<engine::Material>();
    sky->shader = "Skybox/Procedural";

    driver.runtime.LoadScene("draw", [&](engine::Scene& s) {
        engine::RenderSettings::SetSkybox(sky);
        // The main camera draws over a backdrop camera that sees only the gradient layer.
        engine::GameObject& main = s.CreateObject("Main Camera");
        main.SetTag("MainCamera");
        auto& mainCam = main.AddComponent<engine::Camera>();
        // The lower depth draws first, so the camera at -2 precedes this one, although this one is
        // created earlier.
        mainCam.depth = -1;
        // Clearing depth alone keeps the colours the backdrop camera has already drawn.
        mainCam.clearFlags = engine::CameraClearFlags::Depth;
        // Bit 7 off and the others on: together the two masks give each layer to exactly one
        // camera.
        mainCam.cullingMask = ~(1 << kGradientLayer);
        auto& gradientCam = s.CreateObject("Gradient Cam").AddComponent<engine::Camera>();
        gradientCam.depth = -2;
        gradientCam.cullingMask = 1 << kGradientLayer;

        AddRenderer(s, "Glass", 0, glass);  // enabled first, but transparent: drawn after the opaque one
        AddRenderer(s, "Ground", 0, opaque);
        AddRenderer(s, "Gradient Plane", kGradientLayer, opaque);
        AddRenderer(s, "Hidden", 0, opaque).SetEnabled(false);
        engine::GameObject& off = s.CreateObject("Inactive");
        off.SetActive(false);
        // The object stays active itself; it is left out because its parent is inactive.
        AddRenderer(s, "Under Inactive", 0, opaque).transform().SetParent(&off.transform());

        auto& sparks = s.CreateObject("Sparks").AddComponent<engine::ParticleSystem>();
        // Nothing starts by itself, so the three particles emitted by hand are what makes this
        // system count as alive. They make one item in the list, not three.
        sparks.playOnAwake = false;
        sparks.Emit(3);
        s.CreateObject("Idle Effect").AddComponent<engine::ParticleSystem>().playOnAwake =
            false;  // nothing alive: not drawn
    });

    engine::DrawList list;
    engine::Presentation::BuildDrawList(list);
    ASSERT_EQ(list.cameras.size(), 2u);
    EXPECT_EQ(list.cameras[0].camera->gameObject().name(), "Gradient Cam");
    EXPECT_EQ(list.cameras[0].clearFlags, engine::CameraClearFlags::Skybox);
    EXPECT_EQ(PassNames(list, 0), (Names{"Gradient Plane"}));
    EXPECT_EQ(list.cameras[1].camera->gameObject().name(), "Main Camera");
    EXPECT_EQ(list.cameras[1].clearFlags, engine::CameraClearFlags::Depth);
    // Ground has the default queue of 2000 and Glass 3000, which outweighs Glass having been added
    // first.
    EXPECT_EQ(PassNames(list, 1), (Names{"Ground", "Glass", "Sparks"}));
    EXPECT_EQ(list.sky, sky);

    // Rebuilding after a change reflects it; the unloaded scene leaves no sky behind.
    driver.runtime.scene().Find("Ground")->SetActive(false);
    // The same list is built again, so the new contents must replace the old ones rather than add
    // to them.
    list.Build();
    EXPECT_EQ(PassNames(list, 1), (Names{"Glass", "Sparks"}));
    // No setup function, so the scene has no camera and no pass is made. The test still holds the
    // sky material; the null below therefore comes from the setting being dropped, not from the
    // material having died.
    driver.runtime.LoadScene("empty", nullptr);
    list.Build();
    EXPECT_TRUE(list.cameras.empty());
    EXPECT_EQ(list.sky, nullptr);
}

TEST_F(DrawListTest, CanvasesListTheirActiveGraphicsInHierarchyOrder) {
    driver.runtime.LoadScene("ui", [](engine::Scene& s) {
        engine::GameObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        for (const char* name : {"Back", "Hidden", "Front"}) {
            engine::GameObject& o = s.CreateObject(name, &canvas);
            o.AddComponent<engine::RectTransform>();
            o.AddComponent<engine::Image>();
        }
        s.Find("Hidden")->SetActive(false);
        engine::GameObject& overlay = s.CreateObject("Overlay Canvas");
        overlay.AddComponent<engine::Canvas>().sortingOrder = 5;
        engine::GameObject& top = s.CreateObject("Top", &overlay);
        top.AddComponent<engine::RectTransform>();
        top.AddComponent<engine::Image>();
    });
    engine::DrawList list;
    list.Build();
    ASSERT_EQ(list.canvases.size(), 2u);
    Names order;
    // The graphics of all canvases form one flat list, the first canvas's before the overlay's;
    // the inactive one is missing.
    for (const engine::Graphic* g : list.graphics) order.push_back(g->gameObject().name());
    EXPECT_EQ(order, (Names{"Back", "Front", "Top"}));
    EXPECT_EQ(list.canvases[1].canvas->gameObject().name(), "Overlay Canvas");
}

// A material without a queue of its own takes its shader's: 2000 by default, 3000 for the
// transparent one. Once set, its own number wins, so 2450 replaces 3000 though the shader stays
// the same.
TEST(RenderQueue, MaterialQueueOrTheShadersOwn) {
    engine::Material m;
    EXPECT_EQ(engine::RenderQueueOf(m), 2000);
    m.shader = "Legacy Shaders/Transparent/Diffuse";
    EXPECT_EQ(engine::RenderQueueOf(m), 3000);
    m.renderQueue = 2450;
    EXPECT_EQ(engine::RenderQueueOf(m), 2450);
    EXPECT_EQ(engine::ShaderRenderQueue("Skybox/6 Sided"), 1000);
}

}  // namespace
