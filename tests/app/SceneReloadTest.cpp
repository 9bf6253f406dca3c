// A scene loaded again in the same game plays the same frames as the first load of a fresh
// game, given what survives a load by design equal too: the shared random generator (seeded
// again) and where the fixed steps fall among the frames (the reload waits for the phase the
// fresh game started at). What the clocks' own values drive is left out of the comparison:
// the floating items' bobbing reads the fixed time, which runs on across loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Random.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/GameDriver.h"
#include "world/FloatingItem.h"

namespace {

constexpr int kFrames = 300;     // compared after the tap: 5 s of play
constexpr int kFirstRound = 60;  // frames the reloaded game plays before it loads again

// The intro tapped away, then a finger circling above the start: the same input either way.
struct Player {
    testing_support::GameDriver& d;
    int frame = 0;
    void Start() {
        d.Frames(2);
        d.input.Tap(0, {540, 960});
        d.Frames(3);
        d.input.TouchDown(1, {540, 600});
        d.Frame();
        frame = 0;
    }
    void Steer() {
        const float a = static_cast<float>(frame++) * 0.03f;
        d.input.TouchMove(1, {540.0f + 150.0f * std::cos(a), 600.0f + 150.0f * std::sin(a)});
        d.Frame();
    }
};

// One line per object in hierarchy order (active or not, world position to the bit), after
// the physics world's counts. Floating items and what they carry give only their name.
std::vector<std::string> State(testing_support::GameDriver& d) {
    std::vector<std::string> lines;
    char line[256];
    const engine::PhysicsWorld& physics = d.game->physics();
    std::snprintf(line, sizeof line, "physics: %d bodies, %d colliders, %d touching pairs", physics.bodyCount(),
                  physics.colliderCount(), physics.touchingPairCount());
    lines.emplace_back(line);
    std::vector<const engine::Transform*> bobbing;
    std::vector<arena::FloatingItem*> items;
    d.scene().FindObjectsOfType(items, true);
    for (const arena::FloatingItem* item : items) bobbing.push_back(&item->transform());
    d.scene().ForEachObject([&](const engine::GameObject& o) {
        for (const engine::Transform* t = &o.transform(); t != nullptr; t = t->parent()) {
            if (std::find(bobbing.begin(), bobbing.end(), t) != bobbing.end()) {
                lines.push_back(o.name() + " (bobbing)");
                return;
            }
        }
        const core::Vec3 p = o.transform().position();
        std::snprintf(line, sizeof line, "%s %s %a %a %a", o.name().c_str(), o.activeInHierarchy() ? "on" : "off",
                      p.x, p.y, p.z);
        lines.emplace_back(line);
    });
    return lines;
}

// Where the fixed steps stand against game time: the time since the last step's end.
double StepPhase() { return engine::Time::timeAsDouble() - static_cast<double>(engine::Time::fixedTime()); }

class SceneReload : public ::testing::TestWithParam<int> {};

TEST_P(SceneReload, PlaysTheSameFramesAsAFreshGamesFirstLoad) {
    core::Log::SetEnabled(false);
    const int scene = GetParam();
    std::vector<std::vector<std::string>> fresh;
    {
        core::Random::Shared().Seed(1);
        testing_support::GameDriver d(scene);
        Player p{d};
        p.Start();
        for (int i = 0; i < kFrames; ++i) {
            p.Steer();
            fresh.push_back(State(d));
        }
    }

    core::Random::Shared().Seed(1);
    testing_support::GameDriver d(scene);
    Player p{d};
    p.Start();
    for (int i = 0; i < kFirstRound || std::fabs(StepPhase()) > 1e-6; ++i) {
        ASSERT_LT(i, kFirstRound + 10) << "the fixed steps never came back to the fresh game's phase";
        p.Steer();
    }
    d.input.TouchUp(1, {540, 600});
    core::Random::Shared().Seed(1);
    d.game->LoadScene(scene);
    p.Start();
    for (int i = 0; i < kFrames; ++i) {
        p.Steer();
        const std::vector<std::string> now = State(d);
        const std::vector<std::string>& then = fresh[static_cast<std::size_t>(i)];
        ASSERT_EQ(now.size(), then.size()) << "objects in the scene, frame " << i << " after the start";
        for (std::size_t k = 0; k < now.size(); ++k) {
            ASSERT_EQ(now[k], then[k]) << "line " << k << ", frame " << i << " after the start";
        }
    }
}

// The first scene and the busiest.
INSTANTIATE_TEST_SUITE_P(Scenes, SceneReload, ::testing::Values(0, 5));

}  // namespace
