// The inputs the fuzzer found faults with (tests/fuzz/, see docs/reliability.md), checked the
// way the fuzz target checks them: each is refused with its problems, none crashes or stalls.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "engine/scene/SceneCheck.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Findings() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(ARENA_SOURCE_DIR) / "tests" / "fuzz")) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    return files;
}

TEST(FuzzFindings, EachIsRefusedWithItsProblems) {
    arena::RegisterGameComponents();
    const std::vector<fs::path> files = Findings();
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        std::ostringstream out;
        EXPECT_EQ(engine::CheckSceneFiles({file.string()}, fs::path(ARENA_SOURCE_DIR) / "assets", out), 1) << file;
        EXPECT_NE(out.str().find(": "), std::string::npos) << file << ": " << out.str();
    }
}

}  // namespace
