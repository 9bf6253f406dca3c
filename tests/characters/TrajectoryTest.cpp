/*
 * Compares the throw arc computed by arena::Trajectory with the same arc stepped by hand, then
 * checks the dots that show it. The fixture builds a floor, a dot template and the component, and
 * runs one frame before each test body. The first test sets GetPositions against its own loop; the
 * second takes the points from GetPositions as the places where Draw must put the dots.
 */
#include <gtest/gtest.h>

#include <vector>

#include "characters/Trajectory.h"
#include "engine/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/GameFixture.h"

namespace {

class TrajectoryTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        // Both links are set inside the callback, ahead of the frame that follows, so they are in
        // place before any per-frame step runs.
        Load([this](engine::Scene& s) {
            engine::GameObject& floor = s.CreateObject("Floor");
            floor.transform().SetPosition({0.0f, 1.0f, 0.0f});
            floor.transform().SetLocalScale({50.0f, 2.0f, 50.0f});  // its top at y = 2
            engine::GameObject& dot = s.CreateObject("Dot");
            trajectory = &s.CreateObject("Trajectory").AddComponent<arena::Trajectory>();
            trajectory->_floor = &floor.transform();
            trajectory->_trajTemplate = &dot;
        });
        driver.Frame();
    }

    // Can take the driver here because base class members are constructed first; SetUp loads the
    // scene only afterwards.
    engine::PhysicsWorld physics{driver.runtime};
    arena::Trajectory* trajectory = nullptr;
};

// Points every 0.1 s: gravity first changes the velocity, then the velocity moves the point;
// the direction rises by the modifier for the force's share (clamped to 1); the arc ends with
// the first point at or below the floor's top.
TEST_F(TrajectoryTest, TheArcFallsUnderGravityFromItsRaisedDirectionToTheFloorTop) {
    const core::Vec3 start{0.0f, 6.0f, 0.0f};
    const std::vector<core::Vec3> points = trajectory->GetPositions(start, {1.0f, 0.0f, 0.0f}, 20.0f, 10.0f);

    // The rise is 20 * 0.05 = 1. After the first step the vertical speed is 1 - 0.981 = 0.019, so
    // point 1 lies at x = 2, y = 6.0019, just above the start.
    core::Vec3 v{20.0f, 20.0f * 0.05f, 0.0f};  // share 2 clamped to 1: the full modifier
    core::Vec3 p = start;
    std::vector<core::Vec3> expected{p};
    while (p.y > 2.0f) {
        v += core::Vec3{0.0f, -9.81f, 0.0f} * 0.1f;
        p += v * 0.1f;
        expected.push_back(p);
    }
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-4f) << i;
    }
    EXPECT_GT(points[1].y, start.y);  // it rises first
    EXPECT_LE(points.back().y, 2.0f);
    EXPECT_GT(points[points.size() - 2].y, 2.0f);
}

TEST_F(TrajectoryTest, DrawShowsADotOnEachPointAfterTheStartAndClearHidesThem) {
    ASSERT_EQ(trajectory->dots().size(), static_cast<std::size_t>(arena::Trajectory::kDotCount));
    const core::Vec3 start{0.0f, 6.0f, 0.0f};
    const std::vector<core::Vec3> points = trajectory->GetPositions(start, {1.0f, 0.0f, 0.0f}, 5.0f, 10.0f);
    // Some dots must be left over, or the loop below would never check that unused ones stay
    // hidden.
    ASSERT_LT(points.size(), trajectory->dots().size());
    trajectory->Draw(start, {1.0f, 0.0f, 0.0f}, 5.0f, 10.0f);
    EXPECT_FALSE(trajectory->dots()[0]->activeSelf());
    for (std::size_t i = 1; i < trajectory->dots().size(); ++i) {
        EXPECT_EQ(trajectory->dots()[i]->activeSelf(), i < points.size()) << i;
        if (i < points.size()) {
            EXPECT_EQ(trajectory->dots()[i]->transform().position(), points[i]) << i;
        }
    }
    trajectory->Clear();
    for (const engine::GameObject* dot : trajectory->dots()) EXPECT_FALSE(dot->activeSelf());
}

}  // namespace
