// `arena --watch`: an edited scene or template is reloaded once it is written and clean; a
// broken file, also one caught half-written, keeps the old scene and says what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/SceneWatcher.h"
#include "core/Clock.h"
#include "core/TempFolder.h"
#include "engine/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "world/PoorGuy.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// The scene file with another name (whatever the content tools call the scene).
std::string Renamed(const std::string& text, const std::string& name) {
    nlohmann::json scene = nlohmann::json::parse(text);
    scene["name"] = name;
    return scene.dump(1);
}

class SceneWatcherTest : public testing::Test {
protected:
    SceneWatcherTest() {
        fs::copy(fs::path(ARENA_SOURCE_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
        arena::GameOptions options = arena::GameOptions::Scripted();
        options.assets = dir / "assets";
        game = std::make_unique<arena::Game>(clock, options);
        game->LoadScene(0);
        watcher = std::make_unique<arena::SceneWatcher>(*game, [this](const std::string& text, bool problem) {
            shown.push_back(text);
            problems += problem;
        });
        Frames(5);
    }
    ~SceneWatcherTest() override {
        watcher.reset();
        game.reset();
    }

    // Frames as the window runs them: the watcher looks between frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            watcher->Poll();
            clock.Advance(1.0 / 60.0);
            game->Frame();
        }
    }
    // Long enough for a change to be seen and to settle.
    void Looks(int n) { Frames(n * arena::SceneWatcher::kPollFrames); }

    const engine::Scene& scene() { return game->runtime().scene(); }
    float PedestrianRadius() {
        std::vector<arena::PoorGuy*> guys;
        game->runtime().scene().FindObjectsOfType(guys);
        EXPECT_FALSE(guys.empty());
        return guys.empty() ? 0.0f : guys[0]->gameObject().GetComponent<engine::CapsuleCollider>()->radius();
    }

    core::TempFolder folder;
    const fs::path& dir = folder.path();
    core::ManualClock clock;
    std::unique_ptr<arena::Game> game;
    std::unique_ptr<arena::SceneWatcher> watcher;
    std::vector<std::string> shown;
    int problems = 0;
};

TEST_F(SceneWatcherTest, AnEditedSceneOrTemplateIsReloaded) {
    const fs::path sceneFile = dir / "assets/scenes/Level0.json";
    Looks(2);
    EXPECT_TRUE(shown.empty()) << "nothing changed yet";

    Write(sceneFile, Renamed(Read(sceneFile), "Edited"));
    Looks(3);
    EXPECT_EQ(scene().name(), "Edited");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(problems, 0);
    EXPECT_NE(shown[0].find("scenes/Level0.json"), std::string::npos) << shown[0];

    const fs::path pedestrian = dir / "assets/templates/Pedestrian.json";
    nlohmann::json figure = nlohmann::json::parse(Read(pedestrian));
    const float radius = PedestrianRadius() + 0.125f;
    for (nlohmann::json& c : figure["components"]) {
        if (c["type"] == "CapsuleCollider") c["radius"] = radius;
    }
    Write(pedestrian, figure.dump(1));
    Looks(3);
    EXPECT_FLOAT_EQ(PedestrianRadius(), radius);
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(SceneWatcherTest, ABrokenOrHalfWrittenFileKeepsTheOldSceneAndSaysWhy) {
    const fs::path sceneFile = dir / "assets/scenes/Level0.json";
    const std::string good = Read(sceneFile);
    const engine::Scene* before = &scene();
    const std::string name = scene().name();

    // Half written: the editor has put out the first part of the file and stopped there.
    Write(sceneFile, good.substr(0, good.size() / 2));
    Looks(3);
    EXPECT_EQ(&scene(), before);
    EXPECT_EQ(scene().name(), name);
    ASSERT_EQ(problems, 1);
    EXPECT_NE(shown.back().find("Level0.json"), std::string::npos) << shown.back();

    // A field of the wrong type is refused the same way, by arena check's rules.
    nlohmann::json wrong = nlohmann::json::parse(good);
    wrong["objects"][0]["name"] = 3;
    Write(sceneFile, wrong.dump(1));
    Looks(3);
    EXPECT_EQ(scene().name(), name);
    EXPECT_EQ(problems, 2);

    // Mended: loaded at the next looks, and the game plays on.
    Write(sceneFile, Renamed(good, "Mended"));
    Looks(3);
    EXPECT_EQ(scene().name(), "Mended");
    EXPECT_EQ(problems, 2);
    Frames(30);
}

}  // namespace
