#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/GameComponents.h"
#include "engine/scene/SceneCheck.h"

namespace {

std::filesystem::path WriteScene(const std::string& json) {
    const auto dir = std::filesystem::temp_directory_path() / ("arena-check-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "Broken.json") << json;
    return dir;
}

TEST(ArenaCheck, TheShippedScenesAreClean) {
    arena::RegisterGameComponents();
    std::ostringstream out;
    EXPECT_EQ(engine::CheckSceneFiles({}, std::filesystem::path(ARENA_SOURCE_DIR) / "assets", out), 0) << out.str();
    EXPECT_EQ(out.str(), "");
}

TEST(ArenaCheck, BrokenAssembliesAreNamedInsteadOfCrashingInPlay) {
    arena::RegisterGameComponents();
    const auto dir = WriteScene(R"({"objects": [
        {"name": "Hero", "tag": "100", "components": [{"type": "CharacterController"}, {"type": "Mover"}, {"type": "Sizer"}]},
        {"name": "Board", "components": [{"type": "LeaderBoard"}], "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]}
    ]})");
    std::ostringstream out;
    EXPECT_EQ(engine::CheckSceneFiles({"scenes/Broken.json"}, dir, out), 1);
    const std::string report = out.str();
    EXPECT_NE(report.find("scenes/Broken.json: /objects/0"), std::string::npos) << report;
    EXPECT_NE(report.find("its model as child 1"), std::string::npos) << report;
    EXPECT_NE(report.find("exactly four rows"), std::string::npos) << report;
    std::filesystem::remove_all(dir);
}

}  // namespace
