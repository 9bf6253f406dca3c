/*
 * Builds small scenes, steps them frame by frame with chosen time steps, and checks breakable
 * props and walking pedestrians over their whole life. Each test keeps a pointer to the component
 * made inside Load, then calls its methods between frames and reads the state back. Elapsed time
 * is the sum of the frame steps, so the frame counts decide which side of a deadline a check falls
 * on. The tests reach child models by index, which makes the order of creation matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/ConfigError.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/PrimitiveMesh.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "world/Destructible.h"
#include "world/PoorGuy.h"

namespace {

std::shared_ptr<engine::Mesh> UnitBox() {
    engine::detail::PrimitiveParams p;
    return std::make_shared<engine::Mesh>(engine::detail::MakePrimitive(p));
}

class WorldObjects : public testing_support::GameFixture {
protected:
    // Built on the inherited driver's runtime, so it is created after the driver and destroyed
    // before it.
    engine::PhysicsWorld physics{driver.runtime};
};

// A prop as the scenes lay it out: main collider, intact model, cut model of `pieces` fragments.
arena::Destructible& MakeProp(engine::Scene& s, int pieces, bool withBody = false) {
    // The intact model must be created before the cut one: tests read them as child 0 and child 1.
    engine::GameObject& prop = s.CreateObject("Prop");
    prop.SetTag("1");
    prop.AddComponent<engine::BoxCollider>();
    if (withBody) prop.AddComponent<engine::Rigidbody>();
    s.CreateObject("Intact", &prop);
    engine::GameObject& cut = s.CreateObject("Cut", &prop);
    for (int i = 0; i < pieces; ++i) {
        engine::GameObject& piece = s.CreateObject("Piece", &cut);
        // Two pieces land at x = -0.5 and x = 0.5, on either side of a hit at x = 0.
        piece.transform().SetLocalPosition({static_cast<float>(i) - 0.5f, 0.5f, 0.0f});
        piece.AddComponent<engine::MeshCollider>().SetSharedMesh(UnitBox());
    }
    return prop.AddComponent<arena::Destructible>();
}

TEST_F(WorldObjects, PropBreaksOnceThrowsFragmentsAndDisappearsAfterFiveSeconds) {
    arena::Destructible* prop = nullptr;
    Load([&](engine::Scene& s) { prop = &MakeProp(s, 2, true); });
    driver.Frame();
    EXPECT_EQ(prop->GetComponent<engine::Rigidbody>(), nullptr);  // removed: the prop never moves
    engine::GameObject& intact = prop->transform().GetChild(0).gameObject();
    engine::GameObject& cut = prop->transform().GetChild(1).gameObject();
    EXPECT_TRUE(intact.activeSelf());
    EXPECT_FALSE(cut.activeSelf());
    prop->BreakDown({0, 0.5f, 0}, {3, 4, 0});  // strength 5
    // Ten times stronger (length 50), and it arrives before any time has passed since the first
    // hit.
    prop->BreakDown({0, 0.5f, 0}, {30, 40, 0});
    EXPECT_FALSE(intact.activeSelf());
    EXPECT_TRUE(cut.activeSelf());
    EXPECT_FALSE(prop->GetComponent<engine::BoxCollider>()->enabled());
    driver.Frames(2, 0.02);
    const core::Vec3 v0 = prop->fragmentBodies()[0]->velocity();
    // The hit vector points towards positive x, yet piece 0 must go left: its side of the hit
    // point sets the direction.
    EXPECT_LT(v0.x, 0.0f);  // pushed away from the hit point, to the left
    EXPECT_GT(prop->fragmentBodies()[1]->velocity().x, 0.0f);
    // 2 x 0.02 + 145 / 30 is about 4.87 s, so the prop must still be there; the six frames after
    // it bring the total to about 5.07 s.
    driver.Frames(145, 1.0 / 30.0);  // just under 5 s after the break
    EXPECT_TRUE(prop->gameObject().activeSelf());
    driver.Frames(6, 1.0 / 30.0);
    EXPECT_FALSE(prop->gameObject().activeSelf());
}

// The flags choose which parts of the prop are built, and message is the text expected after the
// "Awake: " prefix.
struct LayoutCase {
    const char* name;
    bool collider, trueModel, fakeModel;
    const char* message;
};

class PropLayout : public WorldObjects, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PropLayout, ConfigurationErrorsHaveTheirMessages) {
    // Capturing has to start before Load, or errors logged while the scene loads would be missed.
    testing_support::LogCapture capture;
    const LayoutCase& c = GetParam();
    arena::Destructible* prop = nullptr;
    Load([&](engine::Scene& s) {
        engine::GameObject& o = s.CreateObject("Prop");
        if (c.collider) o.AddComponent<engine::BoxCollider>();
        if (c.trueModel) s.CreateObject("Intact", &o);
        if (c.fakeModel) s.CreateObject("Cut", &o);
        prop = &o.AddComponent<arena::Destructible>();
    });
    EXPECT_FALSE(prop->enabled());
    // Exactly one match is required, so a repeated report fails as well as a missing one.
    EXPECT_EQ(capture.Count(core::LogLevel::Error, std::string("(Destructible) Awake: ") + c.message), 1);
}

// The case name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, PropLayout,
    ::testing::Values(LayoutCase{"NoCollider", false, true, true, "No main collider on the destructible"},
                      LayoutCase{"NoTrueModel", true, false, false, "No true model on the destructible"},
                      LayoutCase{"NoFakeModel", true, true, false, "No fake model on the destructible"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(WorldObjects, PedestrianWalksItsRouteBackAndForthAndIsRunOver) {
    arena::PoorGuy* guy = nullptr;
    Load([&](engine::Scene& s) {
        engine::GameObject& end = s.CreateObject("End");
        end.transform().SetPosition({33.6f, 0, 0});
        engine::GameObject& o = s.CreateObject("Pedestrian");
        o.SetTag("2");
        o.AddComponent<engine::BoxCollider>().SetTrigger(true);
        // Figure is child 0 and Flat is child 1; the checks after BreakDown rely on this order.
        s.CreateObject("Figure", &o);
        s.CreateObject("Flat", &o).SetActive(false);
        s.CreateObject("Hat", &o).SetActive(false);
        guy = &o.AddComponent<arena::PoorGuy>();
        guy->_Destination = &end.transform();
    });
    driver.Frame();
    guy->Prepare();
    // The value is a share of the route per second, not a distance: 3.36 / 33.6 = 0.1, so one leg
    // takes 10 s.
    EXPECT_NEAR(guy->_speed, 0.1f, 1e-6f);  // 33.6 units at 3.36 units a second
    EXPECT_NEAR(guy->transform().forward().x, 1.0f, 1e-5f);
    driver.Frames(50, 0.1);  // 5 s: half way
    EXPECT_NEAR(guy->transform().position().x, 16.8f, 0.05f);
    // 10.5 s in total, half a second into the way back.
    driver.Frames(55, 0.1);  // past the far end: turned round
    EXPECT_NEAR(guy->transform().forward().x, -1.0f, 1e-5f);
    guy->BreakDown();
    // Taken after BreakDown, so the next frame must leave the position exactly unchanged.
    const core::Vec3 stopped = guy->transform().position();
    driver.Frame(0.1);
    EXPECT_EQ(guy->transform().position(), stopped);
    EXPECT_FALSE(guy->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(guy->transform().GetChild(0).gameObject().activeSelf());
    EXPECT_TRUE(guy->transform().GetChild(1).gameObject().activeSelf());
    // Brings the time since BreakDown to 5.2 s.
    driver.Frames(51, 0.1);
    EXPECT_FALSE(guy->gameObject().activeSelf());
}

TEST_F(WorldObjects, ZeroLengthRouteStandsStill) {
    arena::PoorGuy* guy = nullptr;
    Load([&](engine::Scene& s) {
        engine::GameObject& o = s.CreateObject("Pedestrian");
        guy = &o.AddComponent<arena::PoorGuy>();
        // The destination is the pedestrian itself, so the route has length 0. Dividing by that
        // length would give an infinite or NaN speed, which could spread into the position; the
        // isfinite check would catch it.
        guy->_Destination = &o.transform();
    });
    driver.Frame();
    guy->Prepare();
    driver.Frames(10);
    EXPECT_FALSE(guy->moving());
    EXPECT_TRUE(std::isfinite(guy->transform().position().x));
}

}  // namespace
