/*
 * Loads a scene with a player at the origin and a camera above and behind it, then steps it one
 * fixed step per frame and reads where the camera ends up. Build runs the first frame, in which
 * the controller starts and takes its offset from the target; only after that do the tests move
 * the target, size up or validate.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Quat.h"
#include "engine/GameObject.h"
#include "engine/scene/ValidationContext.h"
#include "round/CameraController.h"
#include "support/FrameDriver.h"

namespace {

// Keeps each reported problem as one line, with the field name in front, so that a test can match
// both together.
struct Problems : engine::ValidationContext {
    std::vector<std::string> lines;
    void Problem(std::string_view m) override { lines.emplace_back(m); }
    void FieldProblem(std::string_view f, std::string_view m) override {
        lines.push_back(std::string(f) + ": " + std::string(m));
    }
};

constexpr double kStep = 0.02;  // one fixed step per frame

class CameraFollow : public testing::Test {
protected:
    // Without a target, following stays switched on and only the reference is null. The kept
    // pointers belong to objects of the loaded scene.
    void Build(bool withTarget) {
        driver.runtime.LoadScene("camera", [&](engine::Scene& s) {
            engine::GameObject& player = s.CreateObject("Player");
            target = &player.transform();
            engine::GameObject& cam = s.CreateObject("Camera");
            cam.transform().SetPosition({0.0f, 10.0f, -8.0f});
            cam.transform().SetRotation(core::Quat::Euler(50.0f, 0.0f, 0.0f));
            camera = &cam.AddComponent<arena::CameraController>();
            camera->_FollowTarget = true;
            camera->_Target = withTarget ? target : nullptr;
        });
        driver.Frame(kStep);  // Start
    }
    core::Vec3 CameraPosition() const { return camera->transform().position(); }

    testing_support::FrameDriver driver;
    engine::Transform* target = nullptr;
    arena::CameraController* camera = nullptr;
};

TEST_F(CameraFollow, CoversItsShareOfTheWayEachStepAtItsOwnHeight) {
    Build(true);
    EXPECT_EQ(camera->offset(), (core::Vec3{0.0f, 10.0f, -8.0f}));
    target->SetPosition({5.0f, 2.0f, 3.0f});
    driver.Frame(kStep);
    // 7 per second over 0.02 s: 14 % of the way to (x, offset height, z + offset z).
    const core::Vec3 p = CameraPosition();
    EXPECT_NEAR(p.x, 5.0f * 0.14f, 1e-4f);
    EXPECT_NEAR(p.y, 10.0f, 1e-4f);
    EXPECT_NEAR(p.z, -8.0f + 3.0f * 0.14f, 1e-4f);
    // Each step leaves 86 % of the distance, so after 300 steps the camera is at rest at z = 3 - 8
    // = -5.
    driver.Frames(300, kStep);
    EXPECT_NEAR(CameraPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(CameraPosition().y, 10.0f, 1e-3f);  // the target's height is not followed
    EXPECT_NEAR(CameraPosition().z, -5.0f, 1e-3f);
}

TEST_F(CameraFollow, SizingUpStepsBackAlongTheViewAndKeepsTheNewDistance) {
    Build(true);
    const core::Vec3 before = CameraPosition();
    // The expected step, 1.25 units against the view direction, is worked out before SizeUp is
    // called.
    const core::Vec3 back = camera->transform().forward() * -1.25f;
    camera->SizeUp();
    const core::Vec3 after = CameraPosition();
    EXPECT_NEAR(after.x - before.x, back.x, 1e-4f);
    EXPECT_NEAR(after.y - before.y, back.y, 1e-4f);
    EXPECT_NEAR(after.z - before.z, back.z, 1e-4f);
    // The offset has to move along with the camera. With the old offset, the 60 frames below would
    // pull it back almost all the way, since 0.86 to the 60th is about 0.0001.
    EXPECT_NEAR(camera->offset().y, 10.0f + back.y, 1e-4f);
    driver.Frames(60, kStep);  // the target has not moved: the camera stays where it stepped to
    EXPECT_NEAR(CameraPosition().y, after.y, 1e-4f);
    EXPECT_NEAR(CameraPosition().z, after.z, 1e-4f);
}

// Following on with no target used to dereference null on the first fixed step.
TEST_F(CameraFollow, WithoutATargetItIsALayoutProblemAndStandsStill) {
    Build(false);
    Problems problems;
    camera->Validate(problems);
    ASSERT_EQ(problems.lines.size(), 1u);
    // A search backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the message is free to change.
    EXPECT_EQ(problems.lines[0].rfind("_Target: needs the transform to follow", 0), 0u) << problems.lines[0];
    driver.Frames(10, kStep);
    EXPECT_EQ(CameraPosition(), (core::Vec3{0.0f, 10.0f, -8.0f}));

    // A missing target is a problem only while following is on.
    camera->_FollowTarget = false;
    Problems none;
    camera->Validate(none);
    EXPECT_TRUE(none.lines.empty());
}

}  // namespace
