// Every scene of the build list, loaded as the game loads it: what a player meets must hold
// whatever heading the round turned the map to.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "characters/AI.h"
#include "characters/CharacterController.h"
#include "characters/EnemyManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/BuildList.h"
#include "round/GameManager.h"
#include "support/GameDriver.h"
#include "world/Destructible.h"
#include "world/Pool.h"
#include "world/PoorGuy.h"

namespace {

int SceneCount() {
    return static_cast<int>(engine::BuildList::Load(std::filesystem::path(ARENA_SOURCE_DIR) / "assets").scenes.size());
}

class EveryScene : public ::testing::TestWithParam<int> {};

// A pedestrian's route runs from where it stands to its far end; both turn with the map, so
// under every heading the route keeps its length, stays inside the walls and walks clear of
// the props.
TEST_P(EveryScene, PedestrianRoutesKeepTheirLengthAndPathUnderEveryHeading) {
    testing_support::GameDriver d(GetParam());
    d.Frames(2);
    arena::GameManager* gm = arena::GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    ASSERT_GT(gm->_PoorGuys->childCount(), 0);
    ASSERT_NE(gm->_Environment->transform().Find("Props"), nullptr);
    std::vector<const engine::BoxCollider*> props;
    for (const engine::Transform* p : gm->_Environment->transform().Find("Props")->children()) {
        if (p->gameObject().GetComponent<arena::Destructible>() != nullptr) {
            props.push_back(p->gameObject().GetComponent<engine::BoxCollider>());
        }
    }
    std::vector<float> designed;
    for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
        gm->_Environment->transform().SetRotation(core::Quat::Euler(0, heading, 0));
        for (int i = 0; i < gm->_PoorGuys->childCount(); ++i) {
            auto* guy = gm->_PoorGuys->GetChild(i).gameObject().GetComponent<arena::PoorGuy>();
            guy->Prepare();
            const core::Vec3 from = guy->points[1], to = guy->points[0];
            const float length = core::Vec3::Distance(from, to);
            SCOPED_TRACE("heading " + std::to_string(heading) + ", " + guy->gameObject().name());
            if (heading == 0.0f) {
                designed.push_back(length);
                EXPECT_GT(length, 4.0f);
            } else {
                EXPECT_NEAR(length, designed[static_cast<std::size_t>(i)], 1e-3f);
            }
            for (int k = 0; k <= 40; ++k) {
                const core::Vec3 at = from + (to - from) * (static_cast<float>(k) / 40.0f);
                ASSERT_LT(std::max(std::abs(at.x), std::abs(at.z)), 24.0f) << "leaves the map";
                for (const engine::BoxCollider* box : props) {
                    const core::Vec3 local = box->transform().InverseTransformPoint(at) - box->center();
                    const core::Vec3 half = box->size() * 0.5f;
                    const float reach = 0.45f;  // the pedestrian's own radius
                    EXPECT_FALSE(std::abs(local.x) < half.x + reach && std::abs(local.z) < half.z + reach)
                        << "walks through " << box->gameObject().name();
                }
            }
        }
    }
}

// The grass and spark effects end by themselves and so go back to their pools: a spawn after
// they ended hands out a copy that had stopped, and it plays again from the start.
TEST(SceneEffects, EndByThemselvesAndThePoolHandsOutAStoppedCopy) {
    testing_support::GameDriver d(0);
    d.Frames(2);
    d.input.Tap(0, {540, 960});
    d.Frames(3);
    arena::GameManager* gm = arena::GameManager::Instance();
    // The bots wait off the map, so that only this test spawns effects.
    std::vector<arena::CharacterController*> bots = arena::EnemyManager::Instance()->enemies();
    for (std::size_t i = 0; i + 1 < bots.size(); ++i) {  // the player comes last
        bots[i]->GetComponent<arena::AI>()->ExtraStop();
        bots[i]->GetComponent<engine::Rigidbody>()->SetKinematic(true);
        bots[i]->transform().SetPosition({200.0f + 5.0f * static_cast<float>(i), 0.0f, 200.0f});
    }
    for (arena::Pool* pool : {gm->_GrassPool, gm->_SparkFxPool}) {
        SCOPED_TRACE(pool->gameObject().name());
        ASSERT_FALSE(pool->copies().empty());
        for (std::size_t i = 0; i < pool->copies().size(); ++i) pool->Spawn({0, 1, 0});
        d.Frame();
        for (engine::GameObject* copy : pool->copies()) EXPECT_TRUE(copy->activeSelf());
        d.Frames(90);  // a second and a half of play
        for (engine::GameObject* copy : pool->copies()) {
            EXPECT_FALSE(copy->activeSelf());
            EXPECT_TRUE(copy->GetComponent<engine::ParticleSystem>()->isStopped());
        }
        engine::GameObject* again = pool->Spawn({0, 1, 0});
        ASSERT_NE(again, nullptr);
        d.Frame();
        EXPECT_TRUE(again->GetComponent<engine::ParticleSystem>()->isPlaying());
        EXPECT_GT(again->GetComponent<engine::ParticleSystem>()->particleCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BuildList, EveryScene, ::testing::Range(0, SceneCount()));

}  // namespace
