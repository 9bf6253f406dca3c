/*
 * Tests what surrounds the arena: the camera gradient, the turning skybox, the confetti bursts and
 * the coloured particle effects. Each test builds its scene in the callback given to Load, moves
 * game time on through the driver where timing matters, and then inspects the resulting objects.
 * Objects that the components create themselves are found by name or by walking the scene. The
 * active skybox is static state shared by the tests, so the fixture clears it after each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Material.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSettings.h"
#include "hud/Confettist.h"
#include "hud/GradientBackground.h"
#include "hud/ParticlesLooper.h"
#include "hud/ParticlesPainter.h"
#include "hud/SkyController.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"

namespace {

class Backdrop : public testing_support::GameFixture {
protected:
    void TearDown() override { engine::RenderSettings::SetSkybox(nullptr); }
    int CountNamed(const char* name) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        scene().ForEachObject([&](engine::GameObject& o) { n += o.name() == name; });
        return n;
    }
};

// The layer set on the component and the one expected after clamping to 0..31.
struct LayerCase {
    int given, used;
};

class GradientLayer : public Backdrop, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(GradientLayer, SecondCameraDrawsFirstAndSeesOnlyTheGradientLayer) {
    engine::Camera* main = nullptr;
    arena::GradientBackground* gradient = nullptr;
    Load([&](engine::Scene& s) {
        main = &MakeMainCamera(s);
        // The gradient camera is expected one step below this, at depth 1, so it draws before the
        // main camera.
        main->depth = 2;
        gradient = &main->gameObject().AddComponent<arena::GradientBackground>();
        gradient->gradientLayer = GetParam().given;
    });
    const int layer = GetParam().used;
    // The clamped value is written back to the public field, so 40 reads as 31 once the scene has
    // loaded.
    EXPECT_EQ(gradient->gradientLayer, layer);
    EXPECT_EQ(main->clearFlags, engine::CameraClearFlags::Depth);
    EXPECT_FALSE(main->DrawsLayer(layer));
    // Checks that some other layer is still drawn, so that a main camera with an empty mask would
    // fail. Layer 0 is the probe unless it is the gradient layer itself, as in the -3 case, where
    // layer 1 is used.
    EXPECT_TRUE(main->DrawsLayer(layer == 0 ? 1 : 0));
    std::vector<engine::Camera*> cams;
    engine::Camera::GetAllCameras(cams);
    ASSERT_EQ(cams.size(), 2u);
    EXPECT_EQ(cams[0]->gameObject().name(), "Gradient Cam");
    EXPECT_EQ(cams[0]->depth, 1.0f);
    // One bit only: layer 7 gives 128. The shift is unsigned because layer 31 lands on the sign
    // bit of an int.
    EXPECT_EQ(cams[0]->cullingMask, static_cast<int>(1u << layer));
    engine::GameObject* plane = gradient->gradientPlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->layer(), layer);
    const auto& mesh = plane->GetComponent<engine::MeshFilter>()->mesh;
    ASSERT_EQ(mesh->colors.size(), 4u);
    EXPECT_EQ(mesh->colors[0], gradient->topColor);
    EXPECT_EQ(mesh->colors[3], gradient->bottomColor);
    // Two triangles that share the edge between vertices 1 and 2 cover the four-cornered plane.
    EXPECT_EQ(mesh->triangles, (std::vector<std::uint32_t>{0, 1, 2, 1, 3, 2}));
    gradient->RefreshColors();  // another camera, the same plane
    EXPECT_EQ(CountNamed("Gradient Cam"), 2);
    EXPECT_EQ(CountNamed("Gradient Plane"), 1);
}

INSTANTIATE_TEST_SUITE_P(Clamp, GradientLayer, ::testing::Values(LayerCase{7, 7}, LayerCase{40, 31}, LayerCase{-3, 0}));

TEST_F(Backdrop, GradientWithoutACameraSaysSoAndChangesNothing) {
    EnableLogForCapture();
    // The capture has to exist before Load, because the error is reported while the scene loads.
    testing_support::LogCapture log;
    Load([](engine::Scene& s) { s.CreateObject("NoCamera").AddComponent<arena::GradientBackground>(); });
    EXPECT_EQ(log.Count(core::LogLevel::Error, "Must attach GradientBackground script to the camera"), 1);
    EXPECT_EQ(CountNamed("Gradient Cam"), 0);
    EXPECT_EQ(CountNamed("Gradient Plane"), 0);
}

TEST_F(Backdrop, SkyTurnsWithGameTimeAndSwitchesInOrder) {
    std::vector<std::shared_ptr<engine::Material>> skies;
    for (int i = 0; i < 3; ++i) skies.push_back(std::make_shared<engine::Material>());
    arena::SkyController* sky = nullptr;
    Load([&](engine::Scene& s) {
        sky = &s.CreateObject("Sky").AddComponent<arena::SkyController>();
        sky->_skyboxes = skies;
    });
    EXPECT_EQ(engine::RenderSettings::skybox(), skies[0]);
    const double start = engine::Time::timeAsDouble();
    driver.Frames(1, 0.0);
    // Whole seconds (the frame delta is capped at 1/3 s): 100 s of game time in all.
    while (engine::Time::timeAsDouble() - start < 100.0 - 1e-9) driver.Frame(0.25);
    // The angle follows total game time at 0.4 per second, not the time since the loop began: 100
    // s give 40, and the seconds already on the clock at start add their share.
    EXPECT_NEAR(skies[0]->GetFloat("_Rotation"), 40.0f + static_cast<float>(start) * 0.4f, 1e-3f);
    std::vector<std::shared_ptr<engine::Material>> shown;
    for (int i = 0; i < 4; ++i) {
        sky->NextSkybox();
        shown.push_back(engine::RenderSettings::skybox());
    }
    // The first sky is already showing, so the first call moves to index 1; the third wraps round
    // to index 0.
    EXPECT_EQ(shown, (std::vector<std::shared_ptr<engine::Material>>{skies[1], skies[2], skies[0], skies[1]}));
}

TEST_F(Backdrop, ConfettiBurstsAlternateEveryHalfSecondUntilDisabled) {
    engine::GameObject* confetti = nullptr;
    Load([&](engine::Scene& s) {
        engine::GameObject& templ = s.CreateObject("Burst");
        // The template stays inactive, yet the walk over the scene below still counts it.
        templ.SetActive(false);
        engine::GameObject& o = s.CreateObject("Confetti");
        o.transform().SetPosition({10, 0, 5});
        o.AddComponent<arena::Confettist>()._ConfettiTemplate = &templ;
        // Kept inactive until a frame has run, so that start is read right at the activation that
        // begins the bursts.
        o.SetActive(false);
        confetti = &o;
    });
    driver.Frame();
    confetti->SetActive(true);
    const double start = engine::Time::timeAsDouble();
    while (engine::Time::timeAsDouble() - start < 1.2 - 1e-9) driver.Frame(0.02);
    confetti->SetActive(false);
    // Another 1.2 s of game time, long enough for two more bursts if disabling did not stop them.
    driver.Frames(60, 0.02);
    std::vector<core::Vec3> bursts;
    scene().ForEachObject([&](engine::GameObject& o) {
        // Only root objects count. The template was created first and is expected at index 0,
        // ahead of its copies in the order they were made.
        if (o.name() == "Burst" && o.transform().parent() == nullptr) bursts.push_back(o.transform().position());
    });
    ASSERT_EQ(bursts.size(), 4u);  // the template and three copies
    // Bursts fall at about 0, 0.5 and 1.0 s within the 1.2 s run. Each is 2 above the confetti
    // object at (10, 0, 5) and alternates between 2 to its right and 2 to its left, giving x = 12,
    // 8, 12.
    EXPECT_EQ(bursts[1], (core::Vec3{12, 2, 5}));
    EXPECT_EQ(bursts[2], (core::Vec3{8, 2, 5}));
    EXPECT_EQ(bursts[3], (core::Vec3{12, 2, 5}));
}

TEST_F(Backdrop, PaintedEffectPlaysInItsColourAndTheLooperRestartsIt) {
    engine::GameObject* effect = nullptr;
    engine::Transform* parent = nullptr;
    Load([&](engine::Scene& s) {
        engine::GameObject& templ = s.CreateObject("Sparkle");
        auto& ps = templ.AddComponent<engine::ParticleSystem>();
        // With automatic play off here and on the child, isPlaying can only become true through
        // PlayEffectWithColor or the looper.
        ps.playOnAwake = false;
        ps.looping = false;
        ps.duration = 0.2f;
        // Emission for 0.2 s plus a lifetime of 0.1 s ends the effect after 0.3 s.
        ps.startLifetimeMin = ps.startLifetimeMax = 0.1f;
        // The stop callback is what the looper on the same object reacts to; looping is off, so
        // nothing else would restart the effect.
        ps.stopAction = engine::ParticleStopAction::Callback;
        templ.AddComponent<arena::ParticlesLooper>();
        s.CreateObject("Child", &templ).AddComponent<engine::ParticleSystem>().playOnAwake = false;
        templ.SetActive(false);
        effect = &templ;
        parent = &s.CreateObject("Parent").transform();
    });
    effect->SetActive(true);  // copies keep the template's flag
    const core::Rgba red{1, 0, 0, 1};
    engine::GameObject& copy = arena::ParticlesPainter::PlayEffectWithColor(*effect, parent, {3, 4, 5}, red);
    effect->SetActive(false);
    EXPECT_EQ(copy.transform().parent(), parent);
    EXPECT_EQ(copy.transform().position(), (core::Vec3{3, 4, 5}));
    std::vector<engine::ParticleSystem*> systems;
    copy.GetComponentsInChildren(systems);
    // The root system and its child, both of which must be recoloured and started.
    ASSERT_EQ(systems.size(), 2u);
    for (const auto* ps : systems) {
        EXPECT_EQ(ps->startColorMin, red);
        EXPECT_EQ(ps->startColorMax, red);
        EXPECT_TRUE(ps->isPlaying()) << "played with its children";
    }
    // It stops after 0.3 s; the looper plays it again.
    driver.Frames(30, 0.02);
    // The 30 frames cover 0.6 s, twice the length of one run, so a system still playing must have
    // been restarted.
    EXPECT_TRUE(systems[0]->isPlaying());
}

}  // namespace
