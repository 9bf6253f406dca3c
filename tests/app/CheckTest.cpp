/*
 * Runs the scene checker over the shipped assets and over small faulty asset folders written on
 * the spot. Each test registers the game's components, so it can run alone, then calls
 * CheckSceneFiles with a list of scenes, an assets folder and a stream for the report. The result
 * must be 0 with an empty report, or 1 with a report that names the file, the place and the
 * reason. Helpers build deep or long JSON, and a parameter table feeds the one-fault cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "app/GameComponents.h"
#include "core/TempFolder.h"
#include "engine/scene/SceneCheck.h"

namespace {

// Writes `json` as scenes/Broken.json under the folder and returns the assets root, not the
// scene's path. The caller keeps `folder` and passes "scenes/Broken.json" to the check.
std::filesystem::path WriteScene(const core::TempFolder& folder, const std::string& json) {
    const std::filesystem::path& dir = folder.path();
    std::filesystem::create_directories(dir / "scenes");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // check reads it.
    std::ofstream(dir / "scenes" / "Broken.json") << json;
    return dir;
}

TEST(ArenaCheck, TheShippedScenesAreClean) {
    arena::RegisterGameComponents();
    std::ostringstream out;
    // With an empty scene list the check goes by the folder's build.json. The second expectation
    // wants no output at all, so even a remark that leaves the status at 0 fails the test.
    EXPECT_EQ(engine::CheckSceneFiles({}, std::filesystem::path(ARENA_SOURCE_DIR) / "assets", out), 0) << out.str();
    EXPECT_EQ(out.str(), "");
}

// Hero has no children, so its model cannot be found as child 1, and Board has three children
// where four rows are needed. Both faults must appear in one report.
TEST(ArenaCheck, BrokenAssembliesAreNamedInsteadOfCrashingInPlay) {
    arena::RegisterGameComponents();
    const core::TempFolder folder;
    const auto dir = WriteScene(folder, R"({"objects": [
        {"name": "Hero", "tag": "100", "components": [{"type": "CharacterController"}, {"type": "Mover"}, {"type": "Sizer"}]},
        {"name": "Board", "components": [{"type": "LeaderBoard"}], "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]}
    ]})");
    std::ostringstream out;
    EXPECT_EQ(engine::CheckSceneFiles({"scenes/Broken.json"}, dir, out), 1);
    const std::string report = out.str();
    EXPECT_NE(report.find("scenes/Broken.json: /objects/0"), std::string::npos) << report;
    EXPECT_NE(report.find("its model as child 1"), std::string::npos) << report;
    EXPECT_NE(report.find("exactly four rows"), std::string::npos) << report;
}

// Three objects are broken in different ways, and the phrases come from all of them, so the check
// has to carry on after its first finding.
TEST(ArenaCheck, AnIncompleteMenuRewardOrBackdropIsNamed) {
    arena::RegisterGameComponents();
    const core::TempFolder folder;
    const auto dir = WriteScene(folder, R"({"objects": [
        {"name": "Menu", "components": [{"type": "DebugMenuWindow"}]},
        {"name": "Reward", "components": [{"type": "MoneyFxCanvas"}], "children": [{"name": "Coin"}]},
        {"name": "Backdrop", "components": [{"type": "GradientBackground"}]}
    ]})");
    std::ostringstream out;
    EXPECT_EQ(engine::CheckSceneFiles({"scenes/Broken.json"}, dir, out), 1);
    const std::string report = out.str();
    // The numbers in a place count from 0: /objects/1/components/0 is the first component of
    // Reward, the second object. EXPECT rather than ASSERT lets one run list every phrase that is
    // absent.
    for (const char* want :
         {"/objects/0/components/0/_LevelText: needs the level stepper's text",
          "/objects/0/components/0: needs an Animator with the show and hide animations",
          "/objects/1/components/0/_TargetImage: needs the image the dollars fly to", "child 'Coin' has no Dollar",
          "/objects/2/components/0: Must attach GradientBackground script to the camera"}) {
        EXPECT_NE(report.find(want), std::string::npos) << want << "\n" << report;
    }
}

// Files that used to pass the check and then crash, stall or exhaust a load: each is named as
// FILE: PLACE: message with exit 1. Each case is the smallest file that showed the fault.
struct BadFiles {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    // Pairs of path and text. One path must be scenes/S.json, because that is the scene the test
    // checks.
    std::vector<std::pair<std::string, std::string>> files;  // under the assets folder
    const char* wantLine;                                    // a part of the report
};

class CheckRefuses : public ::testing::TestWithParam<BadFiles> {};

// Wraps one object in `levels` more, working from the inside out, so the result is levels + 1
// objects deep: Nested(0) is a single object and Nested(64) is 65 deep.
std::string Nested(int levels) {
    std::string json = R"({"name": "X"})";
    for (int i = 0; i < levels; ++i) json = R"({"name": "X", "children": [)" + json + "]}";
    return json;
}

// `inner` inside `levels` objects, one within the other.
std::string NestedAround(int levels, const std::string& inner) {
    // Unlike Nested, the innermost object is the caller's, so the total depth is `levels` plus the
    // depth of `inner`.
    std::string json = inner;
    for (int i = 0; i < levels; ++i) json = R"({"name": "X", "children": [)" + json + "]}";
    return json;
}

// Builds a scene whose EnemyManager points at a parent with `count` children. Bots is object 0 and
// Roster object 1, which is why the report places the fault at /objects/1.
std::string Bots(int count) {
    std::string bots;
    // The separator goes before each bot but the first, as JSON allows no trailing comma.
    for (int i = 0; i < count; ++i) bots += std::string(i ? ", " : "") + R"({"name": "Bot"})";
    return R"({"objects": [{"name": "Bots", "children": [)" + bots +
           R"(]}, {"name": "Roster", "components": [{"type": "EnemyManager", "_EnemiesTrans": "Bots"}]}]})";
}

// Writes the case's files into a fresh folder, checks scenes/S.json alone and looks for `wantLine`
// anywhere in the report, so further problems in the same report do not fail the case.
TEST_P(CheckRefuses, WithTheFileThePlaceAndWhy) {
    arena::RegisterGameComponents();
    const core::TempFolder folder;
    const std::filesystem::path& dir = folder.path();
    for (const auto& [path, text] : GetParam().files) {
        // Paths carry a subfolder such as scenes/ or templates/, and an ofstream does not create
        // folders.
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
    std::ostringstream out;
    EXPECT_EQ(engine::CheckSceneFiles({"scenes/S.json"}, dir, out), 1) << out.str();
    EXPECT_NE(out.str().find(GetParam().wantLine), std::string::npos) << out.str();
}

// Shared by the two cases of templates that copy themselves: the scene only starts the chain, and
// the loop lies in the template files.
const std::string kPlacesArrow = R"({"objects": [{"template": "templates/Arrow.json"}]})";

INSTANTIATE_TEST_SUITE_P(
    Table, CheckRefuses,
    ::testing::Values(
        BadFiles{"NumberBeyondDouble",
                 {{"scenes/S.json", R"({"objects": [{"layer": 1e999}]})"}},
                 "scenes/S.json: line 1, column 24: malformed JSON: number overflow parsing '1e999'"},
        BadFiles{
            "TemplateCopiesItself",
            {{"scenes/S.json", kPlacesArrow},
             {"templates/Arrow.json",
              R"({"components": [{"type": "Pool", "_Template": {"template": "templates/Arrow.json"}}]})"}},
            "templates/Arrow.json: /components/0/_Template/template: template 'templates/Arrow.json' is copied from "
            "within itself"},
        BadFiles{"TemplatesCopyEachOther",
                 {{"scenes/S.json", kPlacesArrow},
                  {"templates/Arrow.json",
                   R"({"components": [{"type": "Pool", "_Template": {"template": "templates/Dot"}}]})"},
                  {"templates/Dot.json",
                   R"({"components": [{"type": "Pool", "_Template": {"template": "templates/Arrow"}}]})"}},
                 "templates/Dot.json → templates/Arrow.json → templates/Dot.json"},
        BadFiles{"PiecesBeyondTheLimit",
                 {{"scenes/S.json",
                   R"({"objects": [{"fragments": {"mesh": {"primitive": "box"}, "pieces": [64, 64, 64]}}]})"}},
                 "scenes/S.json: /objects/0/fragments/pieces: makes 262144 pieces; a cut model has at most 256"},
        BadFiles{"PoolBeyondTheLimit",
                 {{"scenes/S.json", R"({"objects": [{"components": [{"type": "Pool", "_PoolSize": 100000,
                                        "_Template": {"template": "templates/Dot"}}]}]})"},
                  {"templates/Dot.json", R"({"name": "Dot"})"}},
                 "scenes/S.json: /objects/0/components/0/_PoolSize: a pool makes at most 1000 copies, not 100000"},
        BadFiles{"ObjectsNestedTooDeep",
                 {{"scenes/S.json", R"({"objects": [)" + Nested(64) + "]}"}},
                 "objects nest deeper than 64 levels"},
        // Placed once where it fits and once where it does not: the second is refused too.
        BadFiles{"TemplateNestedTooDeepWherePlacedDeep",
                 {{"scenes/S.json", R"({"objects": [{"template": "templates/Deep.json"}, )" +
                                        NestedAround(30, R"({"template": "templates/Deep.json"})") + "]}"},
                  {"templates/Deep.json", Nested(40)}},
                 "objects nest deeper than 64 levels"},
        BadFiles{"TemplateAroundADeepOneNestedTooDeep",
                 {{"scenes/S.json", R"({"objects": [{"template": "templates/Inner.json"},
                                        {"template": "templates/Outer.json"}, )" +
                                        NestedAround(35, R"({"template": "templates/Outer.json"})") + "]}"},
                  {"templates/Inner.json", Nested(30)},
                  {"templates/Outer.json", R"({"name": "O", "children": [{"template": "templates/Inner.json"}]})"}},
                 "objects nest deeper than 64 levels"},
        BadFiles{
            "ValuesNestedTooDeep",
            {{"scenes/S.json", R"({"objects": [{"name": )" + std::string(300, '[') + std::string(300, ']') + "}]}"}},
            "scenes/S.json: /: malformed JSON: values nest deeper than 256 levels"},
        BadFiles{"TextResourcesOfTheFolderChecked",
                 {{"scenes/S.json", R"({"objects": [{"components": [{"type": "PlayerInfoPicker"}]}]})"}},
                 "the names resource TextFiles/names is missing"},
        BadFiles{
            "MoreBotsThanNames",
            {{"scenes/S.json", Bots(29)}},
            "scenes/S.json: /objects/1/components/0/_EnemiesTrans: 29 bots but 28 names: Not enough names for bots"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The other side of the MoreBotsThanNames case: 28 bots are the most that 28 names can serve, so a
// limit that is off by one fails here or there.
TEST(ArenaCheck, TwentyEightBotsHaveTheirNames) {
    arena::RegisterGameComponents();
    const core::TempFolder folder;
    const auto dir = WriteScene(folder, Bots(28));
    std::ostringstream out;
    // The status is not looked at, because the test is only about the names; a complaint about
    // anything else in this scene is ignored.
    engine::CheckSceneFiles({"scenes/Broken.json"}, dir, out);
    EXPECT_EQ(out.str().find("names"), std::string::npos) << out.str();
}

// The template exists but cannot be opened, and the report must say so with the system's reason.
TEST(ArenaCheck, AnUnreadableTemplateIsAProblemNotAMissingProp) {
    // Root can read a file whatever its mode bits say, so the refusal this test waits for would
    // not come.
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    arena::RegisterGameComponents();
    const core::TempFolder folder;
    const auto dir = WriteScene(folder, R"({"objects": [{"template": "templates/Prop.json"}]})");
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "templates" / "Prop.json") << R"({"name": "Prop"})";
    // Permissions are removed only after the text is written and the stream closed.
    std::filesystem::permissions(dir / "templates" / "Prop.json", std::filesystem::perms::none);
    std::ostringstream out;
    EXPECT_EQ(engine::CheckSceneFiles({"scenes/Broken.json"}, dir, out), 1);
    EXPECT_NE(out.str().find("templates/Prop.json: /: file cannot be read: Permission denied"), std::string::npos)
        << out.str();
}

// Having nothing to check must not count as success, whether build.json is absent or lists no
// scenes. Both reports are compared whole, so extra lines fail too.
TEST(ArenaCheck, AnAssetsFolderWithoutScenesIsNoCleanCheck) {
    arena::RegisterGameComponents();
    const core::TempFolder folder;
    const std::filesystem::path& dir = folder.path();
    std::ostringstream out;
    EXPECT_EQ(engine::CheckSceneFiles({}, dir, out), 1);
    EXPECT_EQ(out.str(), "build.json: /: no build list in the assets folder " + dir.string() + "\n");
    std::ofstream(dir / "build.json") << R"({"scenes": []})";
    // Empties the stream, since the next comparison must see the second report alone.
    out.str("");
    EXPECT_EQ(engine::CheckSceneFiles({}, dir, out), 1);
    EXPECT_EQ(out.str(), "build.json: /scenes: the build list names no scene\n");
}

}  // namespace
