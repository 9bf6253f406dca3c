/*
 * Checks how a camera maps points between world, viewport and screen, which camera counts as the
 * main one, and what a new camera starts with. The fixture sets a portrait resolution and then
 * loads a scene with one tagged camera, which the tests move, disable or replace. Expected
 * projections are either fixed numbers or worked out afresh from the camera's world pose. The
 * parameterised tests go the other way as well, from the screen back to the world, at several
 * resolutions and poses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "support/FrameDriver.h"

namespace {

using core::Vec3;

// Serves for pixels and world units alike; checks on viewport fractions and unit directions pass a
// tighter value.
constexpr float kTol = 0.01f;

void ExpectNear(Vec3 a, Vec3 b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The resolution is static state that the round trip tests change, so it is set again
        // before each test.
        engine::Screen::SetResolution(1080, 1920);
        // The scene owns the object and its camera, and the pointers only refer to them. A test
        // that loads another scene has to set both again before using them.
        driver.runtime.LoadScene("cams", [this](engine::Scene& s) {
            cameraObject = &s.CreateObject("Main Camera");
            cameraObject->SetTag("MainCamera");
            camera = &cameraObject->AddComponent<engine::Camera>();
        });
    }

    testing_support::FrameDriver driver;
    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(CameraTest, ProjectsWithAVerticalFieldOfView) {
    // The reference values of a portrait phone screen, camera at the origin looking along +z.
    ExpectNear(camera->WorldToScreenPoint({1, 0, 10}), {706.28f, 960.0f, 10.0f});
    // With the default field of view of 60 degrees, half the height over tan 30 is 960 / 0.57735 =
    // 1662.77 pixels per unit of slope, on both axes. So x = 540 + 0.1 * 1662.77 = 706.28 and y =
    // 960 + 0.2 * 1662.77 = 1292.55; z stays the depth in world units.
    ExpectNear(camera->WorldToScreenPoint({0, 2, 10}), {540.0f, 1292.55f, 10.0f});
    ExpectNear(camera->WorldToViewportPoint({0, 0, 5}), {0.5f, 0.5f, 5.0f}, 1e-5f);
}

// A projection made once is not kept past a move of the camera, of a parent, or of the fov:
// each time it matches the projection worked out from the camera's world pose.
TEST_F(CameraTest, ProjectionsFollowTheCameraItsParentsAndItsFov) {
    engine::GameObject* rig = nullptr;
    driver.runtime.LoadScene("cams", [&](engine::Scene& s) {
        rig = &s.CreateObject("Rig");
        cameraObject = &s.CreateObject("Main Camera", rig);
        camera = &cameraObject->AddComponent<engine::Camera>();
    });
    const Vec3 point{1, 2, 10};
    // Takes the point into camera space with the world position and rotation alone, leaving scale
    // out. Dividing by depth and the tangent of the half angle gives -1 to 1 across the view,
    // which is then mapped to 0 to 1; x is also divided by the aspect because the angle is
    // vertical.
    auto expectFromPose = [&](const char* step) {
        const engine::Transform& t = camera->transform();
        const Vec3 local = t.rotation().Inverse() * (point - t.position());
        const float th = std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
        const Vec3 a = camera->WorldToViewportPoint(point);
        EXPECT_NEAR(a.x, (local.x / (local.z * th * camera->aspect()) + 1.0f) * 0.5f, 1e-4f) << step;
        EXPECT_NEAR(a.y, (local.y / (local.z * th) + 1.0f) * 0.5f, 1e-4f) << step;
        EXPECT_NEAR(a.z, local.z, 1e-4f) << step;
    };
    expectFromPose("at rest");
    cameraObject->transform().SetLocalPosition({0, 1, -2});
    expectFromPose("camera moved");
    // The camera sits off the rig's origin, so this turn both rotates it and swings it to another
    // place.
    rig->transform().SetRotation(core::Quat::Euler(0, 20, 0));
    expectFromPose("parent turned");
    // Scaling the rig doubles the camera's offset from it, but must not scale the depth the camera
    // reports.
    rig->transform().SetLocalScale({2, 2, 2});
    expectFromPose("parent scaled");
    // A plain field with no setter to announce the change, so the projection has to pick up the
    // new value on its own.
    camera->fieldOfView = 40.0f;
    expectFromPose("fov narrowed");
}

struct RoundTripCase {
    const char* name;
    int width;
    int height;
    Vec3 cameraPosition;
    Vec3 cameraEuler;
    Vec3 point;
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CameraRoundTrip, ScreenPointAndRayFindTheWorldPointAgain) {
    const RoundTripCase& c = GetParam();
    engine::Screen::SetResolution(c.width, c.height);
    cameraObject->transform().SetPosition(c.cameraPosition);
    cameraObject->transform().SetEulerAngles(c.cameraEuler);

    // The z of the screen point carries the depth, without which the way back could not tell where
    // along the ray the point lies.
    const Vec3 screen = camera->WorldToScreenPoint(c.point);
    ExpectNear(camera->ScreenToWorldPoint(screen), c.point);

    // The ray starts on the near plane and passes through the point.
    const engine::Ray ray = camera->ScreenPointToRay(screen);
    const Vec3 forward = cameraObject->transform().forward();
    // Measured along forward, because an off-axis ray meets the near plane farther from the camera
    // than nearClipPlane.
    EXPECT_NEAR(Vec3::Dot(ray.origin - c.cameraPosition, forward), camera->nearClipPlane, 1e-4f);
    EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-5f);
    const Vec3 toPoint = c.point - ray.origin;
    // GetPoint can take the plain distance because the direction has unit length.
    ExpectNear(ray.GetPoint(toPoint.Length()), c.point);
}

// Each point lies in front of its camera, where the projection can be undone. LandscapeFar looks
// along +x at a depth of 900, still inside the default far plane of 1000.
INSTANTIATE_TEST_SUITE_P(
    Points, CameraRoundTrip,
    ::testing::Values(RoundTripCase{"PortraitAhead", 1080, 1920, {0, 0, 0}, {0, 0, 0}, {1, 0, 10}},
                      RoundTripCase{"PortraitOffAxis", 1080, 1920, {2, 5, -3}, {30, 45, 0}, {4, -1, 12}},
                      RoundTripCase{"PortraitNearEdge", 1080, 1920, {0, 10, -10}, {45, 0, 0}, {-5, 0, 3}},
                      RoundTripCase{"LandscapeAhead", 1920, 1080, {0, 0, 0}, {0, 0, 0}, {1, 0, 10}},
                      RoundTripCase{"LandscapeTurned", 1920, 1080, {1, 2, 3}, {10, 200, 5}, {0, 1, -9}},
                      RoundTripCase{"LandscapeFar", 1920, 1080, {0, 0, 0}, {0, 90, 0}, {900, 30, -40}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CameraTest, RayThroughTheScreenCentreLooksAlongForward) {
    cameraObject->transform().SetPosition({3, 4, 5});
    cameraObject->transform().SetEulerAngles({20, 0, 0});
    // Half of 1080 x 1920, the fixture's resolution. The 0.3 below is the default near plane.
    const engine::Ray ray = camera->ScreenPointToRay(core::Vec2{540, 960});
    ExpectNear(ray.direction, cameraObject->transform().forward(), 1e-5f);
    ExpectNear(ray.origin, Vec3{3, 4, 5} + cameraObject->transform().forward() * 0.3f, 1e-5f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraInHierarchyOrder) {
    engine::Scene& s = driver.runtime.scene();
    // Stays enabled to the end: without the tag it is not chosen as main, yet it is the one camera
    // still counted in the last check.
    s.CreateObject("Backdrop Camera").AddComponent<engine::Camera>();  // not tagged
    engine::GameObject& other = s.CreateObject("Other");
    other.SetTag("MainCamera");
    auto& second = other.AddComponent<engine::Camera>();

    // "Main Camera" is first in the hierarchy, so it wins even when it was enabled last.
    camera->SetEnabled(false);
    EXPECT_EQ(engine::Camera::main(), &second);
    camera->SetEnabled(true);
    EXPECT_EQ(engine::Camera::main(), camera);

    // An inactive object takes its camera out of the choice just as disabling the component does.
    cameraObject->SetActive(false);
    EXPECT_EQ(engine::Camera::main(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
    EXPECT_EQ(engine::Camera::allCamerasCount(), 1);
}

TEST_F(CameraTest, ACameraAddedAtRunTimeHasTheDefaults) {
    engine::GameObject& o = driver.runtime.scene().CreateObject("Gradient Cam");
    const auto& cam = o.AddComponent<engine::Camera>();
    EXPECT_EQ(cam.fieldOfView, 60.0f);
    EXPECT_EQ(cam.nearClipPlane, 0.3f);
    EXPECT_EQ(cam.farClipPlane, 1000.0f);
    EXPECT_EQ(cam.depth, 0.0f);
    EXPECT_EQ(cam.clearFlags, engine::CameraClearFlags::Skybox);
    for (int layer = 0; layer < 32; ++layer) EXPECT_TRUE(cam.DrawsLayer(layer)) << layer;
}

}  // namespace
