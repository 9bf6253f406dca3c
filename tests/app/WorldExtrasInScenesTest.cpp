// Every shipped scene carries the world extras wired as a round needs them: occluders
// registered with the camera's manager at round start, a cleanable patch that set itself up,
// clothing bound to its wearer's skeleton, and the ambient and input components running.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Texture.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/BuildList.h"
#include "support/GameDriver.h"
#include "world/AutoHidingObject.h"
#include "world/CleanableObject.h"
#include "world/ClothEquipmentizer.h"
#include "world/FloatingItem.h"
#include "world/HidingObjectsManager.h"
#include "world/RotateToCamera.h"
#include "world/Rotator.h"
#include "world/SwipeDirectionDetector.h"
#include "world/TextureMover.h"
#include "world/TouchOverColliderController.h"

namespace {

// Read from the build list itself, so a scene added there is tested without a change here. It is
// called while tests are being registered, before any test body runs.
int SceneCount() {
    return static_cast<int>(engine::BuildList::Load(std::filesystem::path(ARENA_SOURCE_DIR) / "assets").scenes.size());
}

// Collects the components of one type in the scene. The pointers are borrowed, so they are of use
// only while the scene exists.
template <class T> std::vector<T*> All(engine::Scene& s) {
    std::vector<T*> out;
    s.FindObjectsOfType(out);
    return out;
}

class WorldExtrasInScenes : public ::testing::TestWithParam<int> {};

TEST_P(WorldExtrasInScenes, AreWiredForTheRound) {
    testing_support::GameDriver driver(GetParam());
    // The checks below read state that components set up while the game runs, so a few frames have
    // to pass first.
    driver.Frames(3);
    engine::Scene& s = driver.scene();

    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const auto* manager = cam->GetComponent<arena::HidingObjectsManager>();
    ASSERT_NE(manager, nullptr) << "the manager rides on the main camera";
    const std::vector<arena::AutoHidingObject*> occluders = All<arena::AutoHidingObject>(s);
    EXPECT_GE(occluders.size(), 4u) << "the four walls at least";
    // Comparing the counts catches an occluder that was left out as well as one registered twice.
    EXPECT_EQ(manager->registered().size(), occluders.size()) << "registered at round start";
    for (const arena::AutoHidingObject* o : occluders) EXPECT_FALSE(o->renderers().empty()) << o->gameObject().Path();

    const std::vector<arena::CleanableObject*> patches = All<arena::CleanableObject>(s);
    // Fatal, because the next lines read the first element.
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_TRUE(patches[0]->enabled()) << "set-up failed";
    EXPECT_GT(patches[0]->pixelCount(), 1);

    const std::vector<arena::ClothEquipmentizer*> clothes = All<arena::ClothEquipmentizer>(s);
    EXPECT_FALSE(clothes.empty());
    for (const arena::ClothEquipmentizer* c : clothes) {
        const auto* shirt = c->GetComponent<engine::SkinnedMeshRenderer>();
        for (const engine::Transform* bone : shirt->bones) {
            ASSERT_NE(bone, nullptr) << c->gameObject().Path();
            // Both checks are needed: if the clothing itself hangs under the wearer, its own bones
            // would pass this one, and only the next would notice that they are the wrong set.
            EXPECT_TRUE(bone->IsChildOf(*c->TargetMeshRenderer->transform().parent())) << "under the wearer";
            EXPECT_FALSE(bone->IsChildOf(c->transform())) << "bound to the wearer's bones, not the shirt's own copy";
        }
    }

    // A scene without any of these passes, as only those present are checked; the types after it
    // must occur at least once.
    for (const auto* c : All<arena::RotateToCamera>(s)) EXPECT_TRUE(c->enabled()) << c->gameObject().Path();
    EXPECT_FALSE(All<arena::FloatingItem>(s).empty());
    EXPECT_FALSE(All<arena::Rotator>(s).empty());
    EXPECT_FALSE(All<arena::TextureMover>(s).empty());
    EXPECT_EQ(All<arena::SwipeDirectionDetector>(s).size(), 1u);
    EXPECT_NE(arena::TouchOverColliderController::Instance(), nullptr);
}

// The upper bound is excluded, so 6 scenes give the build indices 0 to 5.
INSTANTIATE_TEST_SUITE_P(BuildIndex, WorldExtrasInScenes, ::testing::Range(0, SceneCount()));

}  // namespace
