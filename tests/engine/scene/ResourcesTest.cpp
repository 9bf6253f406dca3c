// Text and image resources by path, and finding the assets folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "SceneTestSupport.h"
#include "engine/scene/AssetsFolder.h"
#include "engine/scene/Resources.h"
#include "support/LogCapture.h"

namespace {

// Points the static assets root at the fixtures folder before each test, so every path below is
// relative to it. The root is process-wide and outlives the test, so a test that needs another
// folder has to set its own.
class ResourcesInFixtures : public ::testing::Test {
protected:
    void SetUp() override { engine::Resources::SetAssetsRoot(scene_test::DataDir()); }
};

TEST_F(ResourcesInFixtures, TextByPathWithoutExtensionKeepsEveryByte) {
    const auto names = engine::Resources::LoadText("TextFiles/names");
    ASSERT_TRUE(names);
    EXPECT_EQ(names->name, "names");
    EXPECT_EQ(names->text, "Ada\nBo\nCy\n") << "the final line feed stays (an empty last name)";
    // The typed loader is compared by text, not by pointer, so the test holds whether or not both
    // calls share one asset.
    EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("TextFiles/names")->text, names->text);
}

TEST_F(ResourcesInFixtures, MissingOrEscapingPathsGiveNullAndAnErrorLine) {
    testing_support::LogCapture log;
    EXPECT_EQ(engine::Resources::LoadText("TextFiles/nothing"), nullptr);
    EXPECT_EQ(engine::Resources::LoadText("../data/TextFiles/names"), nullptr);
    EXPECT_EQ(engine::Resources::Flag("broken"), nullptr);
    // Three failed lookups must leave exactly three error lines, one for each.
    EXPECT_EQ(log.Count(core::LogLevel::Error), 3);
}

TEST_F(ResourcesInFixtures, FlagsByName) {
    // The listing includes "broken" although Flag("broken") gives null above, so a listed name is
    // no promise of a decodable image.
    EXPECT_EQ(engine::Resources::FlagNames(), (std::vector<std::string>{"broken", "other_place", "testland"}));
    const auto flag = engine::Resources::Flag("other_place");
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->name, "other_place");
    EXPECT_EQ(flag->width, 1);
    EXPECT_EQ(flag->GetPixel(0, 0), (core::Rgba{10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f}));
}

TEST(AssetsFolder, OverrideThenEnvironmentThenTheSourceTree) {
    const std::string data = scene_test::DataDir().string();
    EXPECT_EQ(engine::LocateAssets(scene_test::DataDir()), scene_test::DataDir());
    // An override that is a file instead of a folder throws; the search doesn't move on to the
    // next place.
    EXPECT_THROW(engine::LocateAssets(std::filesystem::path(data) / "TextFiles" / "names.txt"), std::runtime_error);

    const char* before = std::getenv("ARENA_ASSETS");
    // Copied before setenv runs, because the pointer from getenv may no longer be valid once the
    // environment changes.
    const std::string saved = before ? before : "";
    setenv("ARENA_ASSETS", data.c_str(), 1);
    EXPECT_EQ(engine::LocateAssets(), scene_test::DataDir());
    // A variable that is set but names no folder is an error too, not a reason to fall back to the
    // source tree.
    setenv("ARENA_ASSETS", "/nonexistent/arena-assets", 1);
    EXPECT_THROW(engine::LocateAssets(), std::runtime_error);
    unsetenv("ARENA_ASSETS");
    // The test binary has no assets beside it, so the source tree's is found.
    EXPECT_TRUE(std::filesystem::exists(engine::LocateAssets() / "build.json"));
    // Restored only if it was set before, so an unset variable doesn't come back as an empty one.
    if (before) setenv("ARENA_ASSETS", saved.c_str(), 1);
}

}  // namespace
