// Every scene of the build list, loaded as the game loads it: what a player meets must hold
// whatever heading the round turned the map to.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Simulator.h"
#include "characters/AI.h"
#include "characters/CharacterController.h"
#include "characters/EnemyManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/BuildList.h"
#include "round/GameManager.h"
#include "support/GameDriver.h"
#include "world/Destructible.h"
#include "world/Pool.h"
#include "world/PoorGuy.h"

#include <nlohmann/json.hpp>

namespace {

int SceneCount() {
    return static_cast<int>(engine::BuildList::Load(std::filesystem::path(ARENA_SOURCE_DIR) / "assets").scenes.size());
}

// The bots wait off the map, out of the way of what a test does.
void ParkTheBots() {
    std::vector<arena::CharacterController*> bots = arena::EnemyManager::Instance()->enemies();
    for (std::size_t i = 0; i + 1 < bots.size(); ++i) {  // the player comes last
        bots[i]->GetComponent<arena::AI>()->ExtraStop();
        bots[i]->GetComponent<engine::Rigidbody>()->SetKinematic(true);
        bots[i]->transform().SetPosition({200.0f + 5.0f * static_cast<float>(i), 0.0f, 200.0f});
    }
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
    ParkTheBots();  // only this test spawns effects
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

// Wherever the round puts the player, under whatever heading, something edible is a few
// steps away in a straight line that no prop blocks.
TEST_P(EveryScene, EverySpawnPointHasGrassWithinReachUnderEveryHeading) {
    testing_support::GameDriver d(GetParam());
    d.Frames(2);
    arena::GameManager* gm = arena::GameManager::Instance();
    std::vector<const engine::BoxCollider*> props;
    for (const engine::Transform* p : gm->_Environment->transform().Find("Props")->children()) {
        if (auto* box = p->gameObject().GetComponent<engine::BoxCollider>()) props.push_back(box);
    }
    const engine::Transform* grass = gm->_Environment->transform().Find("Grass");
    ASSERT_NE(grass, nullptr);
    const auto blocked = [&props](core::Vec3 at) {
        for (const engine::BoxCollider* box : props) {
            const core::Vec3 local = box->transform().InverseTransformPoint(at) - box->center();
            const core::Vec3 half = box->size() * 0.5f + core::Vec3{0.5f, 0.0f, 0.5f};  // the character's radius
            if (std::abs(local.x) < half.x && std::abs(local.z) < half.z) return true;
        }
        return false;
    };
    for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
        gm->_Environment->transform().SetRotation(core::Quat::Euler(0, heading, 0));
        for (const engine::Transform* spawn : gm->_SpawnLocations->children()) {
            SCOPED_TRACE("heading " + std::to_string(heading) + ", " + spawn->gameObject().name());
            const core::Vec3 from = spawn->position();
            EXPECT_FALSE(blocked(from)) << "the spawn point is inside a prop";
            bool reachable = false;
            for (const engine::Transform* tuft : grass->children()) {
                const core::Vec3 to = tuft->position();
                if (core::Vec3::Distance(from, to) > 6.0f) continue;
                bool clear = true;
                for (int k = 0; k <= 20 && clear; ++k)
                    clear = !blocked(from + (to - from) * (static_cast<float>(k) / 20.0f));
                reachable = reachable || clear;
            }
            EXPECT_TRUE(reachable) << "no grass within 6 units in a clear line";
        }
    }
}

// A prop breaks with a strength of its distance from the map's centre times its factor: the
// scenes set the factor per prop so that its fragments fly apart wherever it stands, rather
// than dropping where the prop stood.
TEST_P(EveryScene, BrokenPropsFlyApartWhereverTheyStand) {
    testing_support::GameDriver d(GetParam());
    d.Frames(2);
    d.input.Tap(0, {540, 960});
    d.Frames(3);
    ParkTheBots();
    arena::GameManager* gm = arena::GameManager::Instance();
    std::map<std::string, arena::Destructible*> oneOfEach;  // by the template's kind
    for (const engine::Transform* p : gm->_Environment->transform().Find("Props")->children()) {
        auto* prop = p->gameObject().GetComponent<arena::Destructible>();
        const std::string& name = p->gameObject().name();
        if (prop != nullptr) oneOfEach.emplace(name.substr(0, name.find(' ')), prop);
    }
    EXPECT_EQ(oneOfEach.size(), 11u) << "every kind of prop in every scene";
    for (const auto& [kind, prop] : oneOfEach) {
        SCOPED_TRACE(kind);
        const core::Vec3 at = prop->transform().position();
        std::vector<core::Vec3> before;
        for (const engine::Rigidbody* body : prop->fragmentBodies()) before.push_back(body->transform().position());
        // Struck from the side facing the centre, as a character would; the hitter is the
        // prop's own position, as the character core passes it.
        const core::Vec3 inward = core::Vec3{-at.x, 0.0f, -at.z}.Normalized();
        prop->BreakDown(at + inward * 0.6f + core::Vec3{0.0f, 0.5f, 0.0f}, at);
        d.Frames(20);
        float moved = 0.0f;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const core::Vec3 now = prop->fragmentBodies()[i]->transform().position();
            moved += core::Vec3::Distance({now.x, 0.0f, now.z}, {before[i].x, 0.0f, before[i].z});
        }
        EXPECT_GT(moved / static_cast<float>(before.size()), 0.5f) << "fragments barely move";
    }
}

// A few whole rounds at each scene's first level, as the balance runs play them: each ends
// with one of the three end codes, within the frame limit, and none is over in under 8 s
// unless the player was destroyed.
TEST_P(EveryScene, ShortSimulatedRoundsEndProperly) {
    arena::SimOptions options;
    options.rounds = 2;
    options.seed = 3;
    options.level = 4 * GetParam();
    options.levelLoop = true;
    options.maxFrames = 4000;
    options.assets = std::filesystem::path(ARENA_SOURCE_DIR) / "assets";
    std::ostringstream out;
    int status = -1;
    {
        arena::Simulator sim(options, out);
        status = sim.Run();
    }
    EXPECT_EQ(status, 0) << out.str();
    std::istringstream lines(out.str());
    int rounds = 0;
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json r = nlohmann::json::parse(line);
        if (r["type"] != "round") continue;
        ++rounds;
        SCOPED_TRACE(line);
        EXPECT_EQ(r["buildIndex"], GetParam());
        EXPECT_EQ(r["level"], 4 * GetParam());
        ASSERT_TRUE(r["endCode"].is_number_integer());
        const int code = r["endCode"];
        EXPECT_TRUE(code >= 0 && code <= 2);
        if (code != 2) {
            EXPECT_GE(r["gameTime"].get<double>(), 8.0);
        }
    }
    EXPECT_EQ(rounds, 2);
}

INSTANTIATE_TEST_SUITE_P(BuildList, EveryScene, ::testing::Range(0, SceneCount()));

}  // namespace
