// The bare replay the benchmarks compare the game with: it steps what the game's world
// stepped, and outlives the shapes the world lets go of while recording.
#include <memory>

#include "PhysicsFixture.h"
#include "engine/physics/BareWorld.h"

namespace {

using engine::BareWorld;
using physics_test::PhysicsTest;

class BareReplay : public PhysicsTest {};

TEST_F(BareReplay, StepsWhatTheWorldSteppedAndKeepsTheShapesItLetGoOf) {
    Load();
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    engine::Rigidbody& crate = DynamicBox("Crate", {0, 0.5f, 0}, true);
    engine::Rigidbody& doomed = DynamicBox("Doomed", {3, 0.5f, 0}, true);
    engine::GameObject& post = Box("Post", {-3, 0.5f, 0});
    Step(5);

    BareWorld::Recording recording(world);
    Step(20);
    // Gone while recording: a body with its collider, and a static collider.
    scene->Destroy(doomed.gameObject());
    scene->Destroy(post);
    Step(20);
    recording.Stop();
    Step(5);  // not recorded
    ASSERT_EQ(recording.stepCount(), 40);
    ASSERT_TRUE(recording.replayable());

    // Two like crates rest on the floor, then one: the replay touches the floor where they did.
    std::unique_ptr<BareWorld> bare = BareWorld::Replaying(recording);
    const int both = bare->ReplayStep(0, 0.02f);
    EXPECT_GT(both, 0);
    for (int i = 1; i < recording.stepCount(); ++i) {
        // Destroyed objects go at the end of the frame whose step is recorded 21st.
        EXPECT_EQ(bare->ReplayStep(i, 0.02f), i <= 20 ? both : both / 2) << "step " << i;
    }
    EXPECT_TRUE(crate.transform().position().IsFinite());

    // A recording across a scene unload cannot be replayed: the scene's shapes went with it.
    BareWorld::Recording cut(world);
    Step();
    Load();
    EXPECT_FALSE(cut.replayable());
    cut.Stop();
    Step();  // the world steps on without it
    EXPECT_EQ(cut.stepCount(), 1);
}

}  // namespace
