// The OpenGL renderer on a real GL context (SDL's offscreen driver unless SDL_VIDEODRIVER
// says otherwise; Mesa's llvmpipe here): a known scene built in code, drawn, written as PNG,
// read back and checked pixel by pixel at places the engine's own camera math names. Also
// the start-up failures that must end with a clear line and exit status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/TempFolder.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Presentation.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureLoader.h"
#include "engine/scene/ProceduralMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/GlMeshCache.h"
#include "platform/GlRenderer.h"
#include "platform/PlatformUnavailable.h"
#include "platform/Window.h"
#include "platform/WindowedApp.h"
#include "support/FrameDriver.h"

namespace {

using core::Rgba;
using core::Vec3;

// The colours differ by far more than the tolerance of ExpectColor, so a sample that hits the
// wrong object cannot pass for the right one.
constexpr Rgba kSky{0.9f, 0.6f, 0.1f, 1.0f};
constexpr Rgba kQuad{0.8f, 0.1f, 0.1f, 1.0f};
constexpr Rgba kGlass{1.0f, 1.0f, 1.0f, 0.5f};  // over kQuad: (0.9, 0.55, 0.55)
constexpr Rgba kBadge{0.1f, 0.8f, 0.2f, 1.0f};
constexpr Rgba kBar{1.0f, 0.9f, 0.0f, 1.0f};

std::shared_ptr<engine::Material> Flat(const char* shader, Rgba color) {
    auto m = std::make_shared<engine::Material>();
    m->shader = shader;
    m->color = color;
    return m;
}

// Returns the object so that callers can move it to another layer or reach its mesh. Each quad
// gets a mesh of its own, so changing one leaves the others as they are.
engine::GameObject& Quad(engine::Scene& s, Vec3 position, float size, std::shared_ptr<engine::Material> material) {
    engine::GameObject& o = s.CreateObject("Quad");
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles({90, 0, 0});  // faces up, toward the camera above it
    o.AddComponent<engine::MeshFilter>().mesh = std::make_shared<engine::Mesh>(engine::MakeQuad({size, size}));
    o.AddComponent<engine::MeshRenderer>().SetMaterial(std::move(material));
    return o;
}

// Using one corner for both anchors and the pivot pins the image's corner to the same corner of
// the canvas, so it lies wholly inside. With {1, 0} and 400 x 200 it covers x from 680 to 1080 of
// the 1080 reference units.
engine::Image& UiImage(engine::Scene& s, engine::GameObject& canvas, Rgba color, core::Vec2 corner, core::Vec2 size) {
    engine::GameObject& o = s.CreateObject("Image", &canvas);
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.SetAnchorMin(corner);
    rt.SetAnchorMax(corner);
    rt.SetPivot(corner);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition({0, 0});
    auto& image = o.AddComponent<engine::Image>();
    image.SetColor(color);
    return image;
}

// A camera looking straight down on a red quad under a half-transparent white one, the sky
// (one colour) around them; a green square in the screen's bottom-left corner and a yellow
// bar filled to half in the bottom-right one.
void BuildKnownScene(engine::Scene& s) {
    auto sky = Flat("Skybox/Gradient", Rgba::White());
    // With the same colour at top, horizon and bottom, each direction gives kSky and the checks
    // need not know the gradient. The rotation set next must not change that.
    for (const char* key : {"_TopColor", "_HorizonColor", "_BottomColor"}) sky->SetColor(key, kSky);
    sky->SetFloat("_Rotation", 123.0f);
    engine::RenderSettings::SetSkybox(sky);

    engine::GameObject& cam = s.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    // Turned 90 degrees about x, the camera at the origin looks along -y, so a quad at y = -5 is 5
    // units away and +z points up on the screen.
    cam.transform().SetEulerAngles({90, 0, 0});
    cam.AddComponent<engine::Camera>();  // sky clear, 60 degrees, every layer

    Quad(s, {0, -5, 0}, 2.0f, Flat("Unlit/Color", kQuad));
    // One unit nearer than the red quad and covering only x from 0 to 1, so red can be sampled
    // both with and without glass over it.
    Quad(s, {0.5f, -4, 0}, 1.0f, Flat("Unlit/Transparent", kGlass));
    // On a layer the camera does not draw: must not show.
    Quad(s, {-0.5f, -3, 0}, 0.5f, Flat("Unlit/Color", Rgba::Black())).SetLayer(5);
    // Clears bit 5 and keeps the other layers. The black quad is the nearest of the three, so it
    // would cover the red one if the mask were ignored.
    cam.GetComponent<engine::Camera>()->cullingMask = ~(1 << 5);

    engine::GameObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    UiImage(s, canvas, kBadge, {0, 0}, {300, 300});
    engine::Image& bar = UiImage(s, canvas, kBar, {1, 0}, {400, 200});
    bar.type = engine::Image::Type::Filled;
    // The bar spans pixels 113 to 180 across, so half a fill ends near 147.
    bar.SetFillAmount(0.5f);
}

// Gives each test a small hidden window with a GL context, or skips the test where none can be
// made. At 180 x 320 the window has the shape of the 1080 x 1920 canvas at a sixth of its size.
class GlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a value that is already set, so a driver chosen by the user
        // wins.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::WindowOptions options;
        options.width = 180;
        options.height = 320;
        options.vsync = false;
        try {
            window = std::make_unique<platform::Window>(options);
        } catch (const platform::PlatformUnavailable& e) {
            // Skipping in SetUp also keeps the test body from running, so the tests may rely on
            // the window being there.
            GTEST_SKIP() << "no GL context can be created here: " << e.what();
        }
    }
    // Held by the fixture so that it outlives the renderers, which are locals of the test bodies
    // and need the context while they release their GL objects.
    std::unique_ptr<platform::Window> window;
};

// The parameter is the number of antialiasing samples to ask for; 0 turns it off.
class GlRendererTest : public GlWindow, public ::testing::WithParamInterface<int> {};

struct Pixels {
    std::shared_ptr<engine::Texture> image;
    // Truncates to whole pixels, with row 0 at the bottom as in the camera's screen coordinates.
    Rgba At(float x, float y) const { return image->GetPixel(static_cast<int>(x), static_cast<int>(y)); }
};

void ExpectColor(Rgba got, Rgba want, const char* where) {
    // Two and a half levels of an 8-bit channel leave room for rounding in blending and storing.
    // Alpha is not compared.
    constexpr float kTolerance = 2.5f / 255.0f;
    EXPECT_NEAR(got.r, want.r, kTolerance) << where;
    EXPECT_NEAR(got.g, want.g, kTolerance) << where;
    EXPECT_NEAR(got.b, want.b, kTolerance) << where;
}

TEST_P(GlRendererTest, AKnownSceneComesOutOfTheScreenshotWhereTheCameraPutsIt) {
    platform::RendererOptions ro;
    ro.msaaSamples = GetParam();
    platform::GlRenderer renderer(ro);
    testing_support::FrameDriver driver;
    engine::Presentation presentation(driver.runtime);
    // Added before the scene loads and removed again before the picture is read; the last frame
    // drawn stays in the framebuffer.
    driver.runtime.AddSystem(renderer);
    driver.runtime.LoadScene("known", BuildKnownScene);
    driver.Frames(2);
    driver.runtime.RemoveSystem(renderer);
    // Only on or off is compared, since a driver may grant another number of samples than was
    // asked for.
    EXPECT_EQ(renderer.samples() > 0, GetParam() > 0);

    core::TempFolder dir;
    const auto file = dir.path() / "frame.png";
    // Going through the file and the texture loader checks these as well: a picture written upside
    // down would put the sky and the UI squares in the wrong places.
    platform::WriteScreenshot(file);
    Pixels px{engine::LoadTexture(file.string())};
    ASSERT_EQ(px.image->width, 180);
    ASSERT_EQ(px.image->height, 320);

    const engine::Camera& cam = *engine::Camera::main();
    // Turns a world point into a pixel with the engine's own camera, so renderer and engine must
    // agree on the projection.
    auto at = [&](Vec3 world) {
        const Vec3 p = cam.WorldToScreenPoint(world);
        return px.At(p.x, p.y);
    };
    ExpectColor(px.At(2, 318), kSky, "top-left corner: sky");
    // At distance 5 a 60 degree view shows about 55 pixels per unit, so the quad ends near row 215
    // and row 250 is clear of it.
    ExpectColor(px.At(90, 250), kSky, "above the quad: sky");
    ExpectColor(at({-0.6f, -5, -0.6f}), kQuad, "opaque quad");
    // This point falls near row 207 and the glass, one unit closer, ends near row 195, so the red
    // here is uncovered.
    ExpectColor(at({0.6f, -5, 0.85f}), kQuad, "opaque quad, beside the glass");
    ExpectColor(at({0.6f, -4, 0.2f}), Rgba::Lerp(kQuad, Rgba::White(), 0.5f), "glass blended over the quad");
    ExpectColor(at({-0.5f, -3, 0}), kQuad, "the culled layer does not show");

    // The canvas scales 1080 x 1920 reference units to 180 x 320 pixels (1 / 6).
    ExpectColor(px.At(25, 25), kBadge, "UI square, bottom-left");
    // 300 reference units are 50 pixels, so column 55 is just outside the square.
    ExpectColor(px.At(55, 5), kSky, "beside the UI square");
    ExpectColor(px.At(180 - 60, 10), kBar, "filled half of the bar");
    ExpectColor(px.At(180 - 10, 10), kSky, "empty half of the bar");
}

// A backdrop camera (drawn first, on its own layer: a green square in the sky) behind the main
// camera, which clears only the depth and looks down on a red ground box whose far edge is at
// z = `groundEdge`. Where the ground fills the screen the backdrop and the sky are scissored
// away; where it ends they show, right up to its edge.
void BuildStack(engine::Scene& s, float groundEdge) {
    auto sky = Flat("Skybox/Gradient", Rgba::White());
    for (const char* key : {"_TopColor", "_HorizonColor", "_BottomColor"}) sky->SetColor(key, kSky);
    engine::RenderSettings::SetSkybox(sky);

    engine::GameObject& back = s.CreateObject("Backdrop Camera");
    back.transform().SetEulerAngles({90, 0, 0});
    auto& backCam = back.AddComponent<engine::Camera>();
    // The lower depth makes this camera draw before the main one, whose depth is left at its
    // default.
    backCam.depth = -1.0f;
    backCam.cullingMask = 1 << 5;
    Quad(s, {0, -5, 2.2f}, 0.8f, Flat("Unlit/Color", kBadge)).SetLayer(5);

    engine::GameObject& cam = s.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetEulerAngles({90, 0, 0});
    auto& mainCam = cam.AddComponent<engine::Camera>();
    // Clearing only the depth keeps the backdrop's colours wherever the ground draws nothing.
    // Clearing the colour too would wipe out the backdrop.
    mainCam.clearFlags = engine::CameraClearFlags::Depth;
    // The exact complement of the backdrop's mask, so no object is drawn by both cameras.
    mainCam.cullingMask = ~(1 << 5);

    engine::GameObject& ground = s.CreateObject("Ground");
    // The box is 200 long and centred 100 before the edge, which puts its far side at groundEdge.
    // Its top lies at -5.5 + 0.5 = -5, and its width of 10 is more than the 3.2 units visible at
    // that distance.
    ground.transform().SetPosition({0, -5.5f, groundEdge - 100.0f});
    ground.AddComponent<engine::MeshFilter>().mesh = std::make_shared<engine::Mesh>(engine::MakeBox({10, 1, 200}));
    ground.AddComponent<engine::MeshRenderer>().SetMaterial(Flat("Unlit/Color", kQuad));
}

TEST_P(GlRendererTest, CamerasBehindAGroundThatFillsTheScreenShowOnlyPastItsEdge) {
    // 0.938: the edge 4 pixels above a cell's lower side (cells of 16 pixels).
    for (const float edge : {100.0f, 0.938f}) {
        SCOPED_TRACE(edge);
        platform::RendererOptions ro;
        ro.msaaSamples = GetParam();
        platform::GlRenderer renderer(ro);
        testing_support::FrameDriver driver;
        engine::Presentation presentation(driver.runtime);
        driver.runtime.AddSystem(renderer);
        driver.runtime.LoadScene("stack", [edge](engine::Scene& s) { BuildStack(s, edge); });
        driver.Frames(2);
        driver.runtime.RemoveSystem(renderer);
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        renderer.ReadPixels(rgba, w, h);
        ASSERT_EQ(w, 180);
        auto px = [&](float x, float y) {  // row 0 at the bottom
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
            return Rgba{rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, 1.0f};
        };
        const engine::Camera& cam = *engine::Camera::main();
        // The ground's colour is a clear either way: where it ends the sky is drawn over it.
        EXPECT_EQ(renderer.stats().clearFilled, 1);
        if (edge > 10.0f) {
            EXPECT_GT(renderer.stats().hidden, 0);
            for (const auto& [x, y] : {std::pair{1.0f, 1.0f}, {178.0f, 318.0f}, {1.0f, 318.0f}, {90.0f, 160.0f}}) {
                ExpectColor(px(x, y), kQuad, "ground everywhere");
            }
        } else {
            EXPECT_EQ(renderer.stats().hidden, 0);
            const float edgeY = cam.WorldToScreenPoint({0, -5, edge}).y;
            ExpectColor(px(90, edgeY - 2), kQuad, "just short of the ground's edge");
            ExpectColor(px(20, edgeY + 2), kSky, "just past it: the backdrop's sky");
            ExpectColor(px(90, cam.WorldToScreenPoint({0, -5, 2.2f}).y), kBadge, "the backdrop's square");
            ExpectColor(px(1, 318), kSky, "top-left corner");
            ExpectColor(px(1, 1), kQuad, "bottom-left corner");
        }
    }
}

// A lit ground box, turned and stretched, whose top (green) and front (red) both show and
// together cover the screen, seen from just outside its front edge. As a closed box it is
// drawn with its top's colour cleared into the screen (GlMeshPass::DrawFillingBox); with one
// more triangle hidden inside it is not a closed box and is drawn as usual. Both pictures must
// be the same to the last bit: the cleared colour is the one the shader gives the top.
// Also without normals: the mesh is then drawn unindexed, split into its triangles.
TEST_P(GlRendererTest, AGroundThatCoversTheScreenLooksTheSameWhenItsTopIsAClear) {
    for (const bool withNormals : {true, false}) {
        SCOPED_TRACE(withNormals ? "with normals" : "without normals");
        engine::Mesh box = engine::MakeBox({100, 100, 200});
        box.colors.assign(box.positions.size(), Rgba::White());
        for (std::size_t i = 0; i < box.positions.size(); ++i) {
            if (box.normals[i].y > 0.5f) box.colors[i] = {0.3f, 0.7f, 0.35f, 1.0f};
            if (box.normals[i].z < -0.5f) box.colors[i] = {0.8f, 0.3f, 0.2f, 1.0f};
        }
        engine::Mesh withInside = box;  // one colour and normal on the hidden triangle: still faceted
        const auto first = static_cast<std::uint32_t>(withInside.positions.size());
        for (const Vec3 p : {Vec3{-1, 0, 0}, Vec3{0, 1, 0}, Vec3{1, 0, 0}}) {
            withInside.positions.push_back(p);
            withInside.normals.push_back({0, 0, -1});
            withInside.colors.push_back(Rgba::White());
        }
        withInside.triangles.insert(withInside.triangles.end(), {first, first + 1, first + 2});
        if (!withNormals) {
            box.normals.clear();
            withInside.normals.clear();
        }

        std::vector<std::uint8_t> pictures[2];
        for (int closed = 0; closed < 2; ++closed) {
            SCOPED_TRACE(closed != 0 ? "closed box" : "box with a triangle inside");
            platform::RendererOptions ro;
            ro.msaaSamples = GetParam();
            platform::GlRenderer renderer(ro);
            testing_support::FrameDriver driver;
            engine::Presentation presentation(driver.runtime);
            driver.runtime.AddSystem(renderer);
            driver.runtime.LoadScene("ground", [&](engine::Scene& s) {
                engine::GameObject& cam = s.CreateObject("Main Camera");
                cam.SetTag("MainCamera");
                cam.transform().SetPosition({0, 1.5f, -1});
                cam.transform().SetEulerAngles({40, 0, 0});
                cam.AddComponent<engine::Camera>().clearFlags = engine::CameraClearFlags::SolidColor;
                engine::GameObject& ground = s.CreateObject("Ground");
                ground.transform().SetEulerAngles({0, 15, 0});
                ground.transform().SetLocalScale({2, 1, 1});
                ground.transform().SetPosition(ground.transform().rotation() * Vec3{0, -50, 100});
                ground.AddComponent<engine::MeshFilter>().mesh =
                    std::make_shared<engine::Mesh>(closed != 0 ? box : withInside);
                auto material = Flat("Standard", Rgba::White());
                material->SetFloat("_Glossiness", 0.05f);
                ground.AddComponent<engine::MeshRenderer>().SetMaterial(material);
            });
            driver.Frames(2);
            driver.runtime.RemoveSystem(renderer);
            EXPECT_EQ(renderer.stats().clearFilled, closed);
            int w = 0, h = 0;
            renderer.ReadPixels(pictures[closed], w, h);
            ASSERT_EQ(w, 180);
            const std::uint8_t* top = pictures[closed].data() + (static_cast<std::size_t>(h - 2) * 180 + 90) * 4;
            const std::uint8_t* bottom = pictures[closed].data() + (1 * 180 + 90) * 4;
            EXPECT_GT(top[1], top[0]) << "the green top at the top of the screen";
            EXPECT_GT(bottom[0], bottom[1]) << "the red front at the bottom";
        }
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < pictures[0].size(); i += 4) {
            differing += std::equal(&pictures[0][i], &pictures[0][i] + 3, &pictures[1][i]) ? 0 : 1;
        }
        EXPECT_EQ(differing, 0u);
    }
}

// A ground that ends on screen in front of a plain background: nothing draws over what it
// leaves, so its colour must not be a clear (it would show past its edge).
TEST_F(GlWindow, AGroundThatEndsBeforeAPlainBackgroundLeavesTheBackgroundPastItsEdge) {
    platform::GlRenderer renderer;
    testing_support::FrameDriver driver;
    engine::Presentation presentation(driver.runtime);
    driver.runtime.AddSystem(renderer);
    driver.runtime.LoadScene("edge", [&](engine::Scene& s) {
        engine::GameObject& cam = s.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetEulerAngles({90, 0, 0});
        auto& camera = cam.AddComponent<engine::Camera>();
        camera.clearFlags = engine::CameraClearFlags::SolidColor;
        camera.backgroundColor = kBar;
        engine::GameObject& ground = s.CreateObject("Ground");
        ground.transform().SetPosition({0, -5.5f, -99.0f});  // its far edge at z = 1
        ground.AddComponent<engine::MeshFilter>().mesh = std::make_shared<engine::Mesh>(engine::MakeBox({10, 1, 200}));
        ground.AddComponent<engine::MeshRenderer>().SetMaterial(Flat("Unlit/Color", kQuad));
    });
    driver.Frames(2);
    driver.runtime.RemoveSystem(renderer);
    EXPECT_EQ(renderer.stats().clearFilled, 0);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    renderer.ReadPixels(rgba, w, h);
    auto px = [&](int x, int y) {  // row 0 at the bottom
        const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4;
        return Rgba{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
    };
    ExpectColor(px(90, 10), kQuad, "the ground, near the bottom");
    ExpectColor(px(90, h - 10), kBar, "past its edge, near the top");
}

INSTANTIATE_TEST_SUITE_P(Antialiasing, GlRendererTest, ::testing::Values(0, 4),
                         [](const ::testing::TestParamInfo<int>& testInfo) {
                             // The names become part of the test names, where only letters, digits
                             // and underscores may stand: Off and Samples4.
                             return testInfo.param == 0 ? std::string("Off")
                                                        : "Samples" + std::to_string(testInfo.param);
                         });

TEST_F(GlWindow, AWrittenTextureShowsItsNewPixelsAndARebuiltMeshItsNewShape) {
    auto texture = std::make_shared<engine::Texture>();
    texture->Resize(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, kQuad);
    }
    texture->Apply();
    // Kept outside the scene lambda so that the test can change the very mesh the quad holds.
    std::shared_ptr<engine::Mesh> mesh;
    platform::GlRenderer renderer;
    testing_support::FrameDriver driver;
    engine::Presentation presentation(driver.runtime);
    driver.runtime.AddSystem(renderer);
    driver.runtime.LoadScene("writes", [&](engine::Scene& s) {
        auto& cam = s.CreateObject("Main Camera").AddComponent<engine::Camera>();
        cam.clearFlags = engine::CameraClearFlags::SolidColor;
        cam.backgroundColor = Rgba::Black();
        cam.transform().SetEulerAngles({90, 0, 0});
        mesh = Quad(s, {0, -5, 0}, 1.0f, Flat("Unlit/Color", kBadge)).GetComponent<engine::MeshFilter>()->mesh;
        engine::GameObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        // The image's own colour is white, so the texture's colours reach the screen unchanged.
        UiImage(s, canvas, Rgba::White(), {0, 0}, {300, 300}).sprite = engine::MakeSprite(texture, "surface");
    });
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    auto pixel = [&](int x, int y) {
        // Reads the frame again on each call, so the same lambda serves before and after the
        // change.
        renderer.ReadPixels(rgba, w, h);
        const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4;
        return Rgba{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
    };
    driver.Frame();
    ExpectColor(pixel(25, 25), kQuad, "texture as first uploaded");
    ExpectColor(pixel(90, 160), kBadge, "quad as first uploaded");
    // One unit wide at distance 5, the quad reaches about 28 pixels from the centre, so 40 pixels
    // out is background. At three units it reaches 83 and covers the same pixel.
    ExpectColor(pixel(90 + 40, 160), Rgba::Black(), "beside the small quad");

    // Paint the texture over (the runtime's "apply") and make the quad three times as wide.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, kBar);
    }
    texture->Apply();
    *mesh = engine::MakeQuad({3.0f, 1.0f});
    // The texture and the mesh are the same objects as before with new contents, so a renderer
    // that went only by their addresses would still draw the old ones.
    driver.Frame();
    driver.runtime.RemoveSystem(renderer);
    ExpectColor(pixel(25, 25), kBar, "texture after Apply");
    ExpectColor(pixel(90 + 40, 160), kBadge, "quad after its mesh was rebuilt");
}

// Faceted meshes are drawn without interpolating their lit colour, so the flag must hold only
// where every triangle's corners share their normal and colour.
TEST_F(GlWindow, AMeshIsFacetedOnlyWhenEveryTriangleHasOneNormalAndOneColour) {
    engine::Mesh unsplit = engine::MakeBox({1, 1, 1});
    unsplit.normals.clear();  // drawn split into triangles with their face normals
    engine::Mesh twoColours = unsplit;
    twoColours.colors.assign(twoColours.positions.size(), Rgba::White());
    // Recolours one corner of the first triangle. That single mixed triangle must be enough to
    // clear the flag for the whole mesh.
    twoColours.colors[twoColours.triangles[1]] = kQuad;
    engine::Mesh oneColour = unsplit;
    oneColour.colors.assign(oneColour.positions.size(), kQuad);
    const std::vector<std::pair<const char*, engine::Mesh>> cases = {
        {"box", engine::MakeBox({2, 1, 3})},
        {"box without normals", unsplit},
        {"box without normals, one colour", oneColour},
        {"sphere", engine::MakeSphere(1.0f, 8, 6)},
        {"cylinder (smooth sides)", engine::MakeCylinder(0.5f, 1.0f, 8)},
        {"a corner of another colour", twoColours},
    };
    // Matches the cases by position: a new case needs its entry here at the same index.
    const bool faceted[] = {true, true, true, false, false, false};
    // Uploading a mesh needs a GL context, which is why this test runs on the window fixture
    // although it draws nothing.
    platform::gl::GlMeshCache cache;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto mesh = std::make_shared<engine::Mesh>(cases[i].second);
        const platform::gl::GpuMesh* gpu = cache.Get(mesh);
        ASSERT_NE(gpu, nullptr) << cases[i].first;
        EXPECT_EQ(gpu->faceted, faceted[i]) << cases[i].first;
    }
}

// A faceted mesh drawn without interpolation keeps the highlight of a glossy material: only
// a dull one, whose highlight could not change a pixel by a level, is one colour all over.
TEST_F(GlWindow, AFacetedGlossyQuadKeepsItsHighlightAndADullOneIsOneColour) {
    platform::GlRenderer renderer;
    testing_support::FrameDriver driver;
    engine::Presentation presentation(driver.runtime);
    driver.runtime.AddSystem(renderer);
    driver.runtime.LoadScene("gloss", [&](engine::Scene& s) {
        auto& cam = s.CreateObject("Main Camera").AddComponent<engine::Camera>();
        cam.clearFlags = engine::CameraClearFlags::SolidColor;
        cam.backgroundColor = Rgba::Black();
        cam.transform().SetEulerAngles({90, 0, 0});
        for (float x : {-1.5f, 1.5f}) {
            auto m = Flat("Standard", {0.4f, 0.4f, 0.4f, 1.0f});
            // Left is fully glossy and right nearly dull; apart from position the two quads are
            // otherwise alike, so a difference in their shading comes from the gloss.
            m->SetFloat("_Glossiness", x < 0 ? 1.0f : 0.05f);
            Quad(s, {x, -6, 0}, 2.8f, m);
        }
    });
    driver.Frame();
    driver.runtime.RemoveSystem(renderer);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    renderer.ReadPixels(rgba, w, h);
    // Only red is read, because the material is grey. The rows 140 to 179 surround the middle of
    // the screen, and the column ranges used below stay inside one quad each: about 46 pixels per
    // unit puts the gap between them at columns 85 to 95.
    auto spread = [&](int x0, int x1) {  // how far the red channel goes apart over a row band
        // Starting from the opposite extremes lets the first pixel set both values.
        int lo = 255, hi = 0;
        for (int y = 140; y < 180; ++y) {
            for (int x = x0; x < x1; ++x) {
                const int r = rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4];
                lo = std::min(lo, r);
                hi = std::max(hi, r);
            }
        }
        return hi - lo;
    };
    // More than three levels apart is beyond rounding, so a highlight must be there. The dull quad
    // has to match to the last level.
    EXPECT_GT(spread(20, 80), 3) << "glossy quad, left";
    EXPECT_EQ(spread(100, 160), 0) << "dull quad, right";
}

// No window is made here, so the constructor has to report the missing font even where there is no
// GL context.
TEST(GlRendererStartUp, AMissingFontIsOneLineSayingWhatIsMissingAndHowToRunHeadless) {
    platform::RendererOptions ro;
    ro.fontDir = "/no/such/fonts";
    try {
        platform::GlRenderer renderer(ro);
        // Reached only if the constructor did not throw; another type of exception would also fail
        // the test, as the handler does not take it.
        FAIL() << "expected PlatformUnavailable";
    } catch (const platform::PlatformUnavailable& e) {
        const std::string what = e.what();
        // The message must give the full path of the file it looked for, not just the folder that
        // was passed in.
        EXPECT_NE(what.find("/no/such/fonts/DejaVuSans.ttf"), std::string::npos) << what;
        EXPECT_NE(what.find("arena sim"), std::string::npos) << what;
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
}

TEST(GlRendererStartUp, NoDisplayEndsWithExitStatus2AndTheReasonOnStderr) {
    const char* before = std::getenv("SDL_VIDEODRIVER");
    // Copied at once, because the pointer from getenv may stop being valid when the variable is
    // set below.
    const std::string saved = before != nullptr ? before : "";
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    bool ran = false;
    testing::internal::CaptureStderr();
    // The callback would return 0, so the status of 2 can only come from the failed start, and ran
    // shows whether the callback was entered.
    const int status = platform::RunWindowed({}, [&](platform::WindowedApp&) {
        ran = true;
        return 0;
    });
    const std::string err = testing::internal::GetCapturedStderr();
    // Restored before the checks, and unset if it was unset before. GlWindow does not overwrite an
    // existing value, so a leftover bad driver would make each later window test skip itself.
    if (before != nullptr) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(ran);
    // rfind with position 0 matches only at the very start, so the line must begin with this text.
    EXPECT_EQ(err.rfind("arena: no display", 0), 0u) << err;
    EXPECT_NE(err.find("arena sim"), std::string::npos) << err;
}

}  // namespace

namespace {

// SDL's own fallback drivers show nothing: a window that is to be seen refuses them unless
// the user asked for one or only a screenshot is wanted.
struct DriverCase {
    // Serves as the suffix of the test's name, so it must be made of letters, digits and
    // underscores and be unique in the table.
    const char* name;
    const char* driver;
    // These two are what the function is told: whether the user named the driver, and whether only
    // a picture is wanted. Either one alone is enough for a fallback driver to be accepted.
    bool requested;
    bool screenshot;
    bool refused;
};

class FallbackDriver : public testing::TestWithParam<DriverCase> {};

TEST_P(FallbackDriver, IsRefusedOnlyWhenNobodyAskedForIt) {
    const DriverCase& c = GetParam();
    // The result is empty when the driver is accepted and otherwise holds the message, which must
    // also name the driver.
    const auto refusal = platform::RefuseFallbackDriver(c.driver, c.requested, c.screenshot);
    EXPECT_EQ(refusal.has_value(), c.refused);
    if (refusal) {
        EXPECT_EQ(refusal->rfind("no display", 0), 0u) << *refusal;
        EXPECT_NE(refusal->find(c.driver), std::string::npos) << *refusal;
    }
}

// Offscreen is tried with neither flag and with each one alone; x11 and wayland pass with both
// off, because they do show a window.
constexpr DriverCase kDriverCases[] = {
    {"OffscreenChosenBySdl", "offscreen", false, false, true},
    {"DummyChosenBySdl", "dummy", false, false, true},
    {"OffscreenAskedFor", "offscreen", true, false, false},
    {"OffscreenForAScreenshot", "offscreen", false, true, false},
    {"X11", "x11", false, false, false},
    {"Wayland", "wayland", false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Window, FallbackDriver, testing::ValuesIn(kDriverCases),
                         [](const testing::TestParamInfo<DriverCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

}  // namespace
