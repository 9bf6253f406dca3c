// Scene and template files: load errors, placed templates and overrides, fragments, layout
// checks, and the documented example.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "SceneTestSupport.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneCheck.h"
#include "engine/scene/SceneLoader.h"
#include "support/FrameDriver.h"

namespace {

using scene_test::Everything;
using scene_test::Linker;

// Puts every problem on a line of its own, with the line feed first so that the list starts below
// the assertion's message. No problems give an empty string.
std::string Describe(const std::vector<engine::LoadProblem>& problems) {
    std::string out;
    for (const auto& p : problems) out += "\n  " + p.ToString();
    return out;
}

// ---- load errors ----

struct ErrorCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Pasted into the scene as raw text, so it may be malformed on purpose.
    const char* objects;  // the scene's "objects" array
    // Path and text of extra files to write under the assets root before loading; empty when the
    // scene alone shows the problem.
    std::vector<std::pair<const char*, const char*>> files;
    // Relative to the assets root. It differs from scenes/Bad.json when the mistake sits in a
    // template or material that the scene uses.
    const char* file;     // where the problem is
    const char* place;    // its JSON pointer, or the start of "line L, column C"
    const char* message;  // a part of the message
};

// Each row holds one mistake and the report it must cause. Rows with an empty file list still use
// templates/Crate, flags/testland and flags/broken, so those have to come with TempAssets. A
// problem in a referenced file is reported against that file with a pointer from its own root: the
// bad field in templates/Bad.json is at /components/0/_Nope, not below /objects/0.
const ErrorCase kErrors[] = {
    {"MalformedJson", "[\n  {\"name\": \"A\",, }\n]", {}, "scenes/Bad.json", "line 2", "malformed JSON"},
    {"UnknownComponent",
     R"([{"name": "A", "components": [{"type": "Evrything"}]}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/type",
     "unknown component 'Evrything'; did you mean 'Everything'?"},
    {"UnknownField",
     R"([{"name": "A", "components": [{"type": "Everything", "_Sped": 1}]}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/_Sped",
     "Everything has no field '_Sped'"},
    {"WrongValueType",
     R"([{"name": "A", "components": [{"type": "Everything", "_Speed": "fast"}]}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/_Speed",
     "expected a number, got a string (\"fast\")"},
    {"WrongElementType",
     R"([{"name": "A", "components": [{"type": "Everything", "_Floats": [1, "x"]}]}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/_Floats/1",
     "expected a number"},
    {"UnknownEnumName",
     R"([{"name": "A", "components": [{"type": "Everything", "_Mode": "Swim"}]}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/_Mode",
     "'Swim' is not a Mode (Walk, Run, Fly)"},
    {"DanglingReference",
     R"([{"name": "A", "components": [{"type": "Everything", "_Object": "Nobody"}]}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/_Object",
     "no object 'Nobody' among the scene's root objects"},
    {"DanglingChildReference",
     R"([{"name": "A", "components": [{"type": "Everything", "_Transform": "A/Ghost"}]}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/_Transform",
     "no object 'Ghost' under 'A'"},
    {"AmbiguousReference",
     R"([{"name": "A", "components": [{"type": "Everything", "_Object": "Twin"}]}, {"name": "Twin"}, {"name": "Twin"}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/_Object",
     "'Twin' names 2 objects among the scene's root objects; write Twin[0] to Twin[1]"},
    {"RootDotInAScene",
     R"([{"name": "A", "components": [{"type": "Everything", "_Object": "."}]}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/_Object",
     "'.' names a template's own root"},
    {"ReferenceToAnObjectWithoutThatComponent",
     R"([{"name": "A", "components": [{"type": "Everything", "_Target": "A"}]}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/_Target",
     "'A' has no Target component"},
    {"UnknownOperation",
     R"([{"name": "A", "components": [{"type": "Everything", "_OnPress": [{"target": "B", "operation": "Jump"}]}]},
         {"name": "B", "components": [{"type": "Target"}]}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/_OnPress/0/operation",
     "'B' has no operation 'Jump' (bindable: Target.Hit)"},
    {"MissingTemplateFilePlaced",
     R"([{"name": "A"}, {"template": "templates/Missing.json"}])",
     {},
     "scenes/Bad.json",
     "/objects/1/template",
     "file 'templates/Missing.json' not found"},
    {"MissingTemplateFileInAField",
     R"([{"name": "A", "components": [{"type": "Everything", "_Template": {"template": "templates/Nope"}}]}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/_Template/template",
     "file 'templates/Nope.json' not found"},
    {"MissingAsset",
     R"([{"name": "A", "components": [{"type": "Everything", "_Texture": "flags/nowhere"}]}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/_Texture",
     "file 'flags/nowhere' not found in the assets folder (looked for flags/nowhere.png)"},
    {"UndecodableImage",
     R"([{"name": "A", "components": [{"type": "Everything", "_Flags": ["flags/testland", "flags/broken"]}]}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/_Flags/1",
     "'flags/broken' is not a readable PNG image"},
    {"PathLeavingTheAssetsFolder",
     R"([{"name": "A", "components": [{"type": "Everything", "_Text": "../secret"}]}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/_Text",
     "'../secret' leaves the assets folder"},
    {"ProblemInsideATemplateFile",
     R"([{"template": "templates/Bad"}])",
     {{"templates/Bad.json", R"({"name": "Bad", "components": [{"type": "Target", "_Nope": 1}]})"}},
     "templates/Bad.json",
     "/components/0/_Nope",
     "Target has no field '_Nope' (its fields: none)"},
    {"ProblemInsideAMaterialFile",
     R"([{"name": "A", "components": [{"type": "Everything", "_Material": "materials/Broken"}]}])",
     {{"materials/Broken.json", R"({"color": "red"})"}},
     "materials/Broken.json",
     "/color",
     "expected a colour"},
    {"TemplatePlacingItself",
     R"([{"template": "templates/Loop"}])",
     {{"templates/Loop.json", R"({"template": "templates/Loop.json"})"}},
     "templates/Loop.json",
     "/template",
     "template 'templates/Loop.json' places itself"},
    {"OverrideOfAMissingChild",
     R"([{"template": "templates/Crate", "overrides": {"Lidd": {"active": false}}}])",
     {},
     "scenes/Bad.json",
     "/objects/0/overrides/Lidd",
     "no object 'Lidd' in the template"},
    {"LayerOutOfRange",
     R"([{"name": "A", "layer": 40}])",
     {},
     "scenes/Bad.json",
     "/objects/0/layer",
     "expected a layer from 0 to 31, got a number (40)"},
    {"MisspelledNodeKey",
     R"([{"name": "A", "chidren": []}])",
     {},
     "scenes/Bad.json",
     "/objects/0/chidren",
     "unknown key 'chidren'"},
    {"FragmentMeshOutsideAPiece",
     R"([{"name": "A", "components": [{"type": "Everything", "_Mesh": "$fragment"}]}])",
     {},
     "scenes/Bad.json",
     "/objects/0/components/0/_Mesh",
     "'A' is not one"},
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the same namespace as ErrorCase. Without it a failure would show the struct's raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class LoadErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LoadErrors, NameTheFileAndThePlaceAndLeaveTheCurrentSceneAlone) {
    // Called by each test here because any of them may run alone under a filter; it therefore has
    // to tolerate repeated calls in one process.
    scene_test::RegisterTestComponents();
    const ErrorCase& c = GetParam();
    scene_test::TempAssets assets;
    for (const auto& [path, text] : c.files) assets.Write(path, text);
    const auto file =
        assets.Write("scenes/Bad.json", std::string("{\"name\": \"Bad\", \"objects\": ") + c.objects + "}");

    testing_support::FrameDriver driver;
    // A scene built in code stands in as the running one; its Keeper object shows afterwards
    // whether the failed load touched it.
    driver.runtime.LoadScene("Before", [](engine::Scene& s) { s.CreateObject("Keeper"); });
    try {
        engine::LoadSceneFile(driver.runtime, file, assets.root());
        // FAIL returns from the test, so the checks below the catch run only after a load error.
        // An exception of another type isn't caught here and fails the test by itself.
        FAIL() << "the file loaded";
    } catch (const engine::SceneLoadError& e) {
        // One problem must match file, place and message together; further problems in the list
        // are allowed. Matches spread over several problems don't count.
        bool found = false;
        for (const engine::LoadProblem& p : e.problems()) {
            found = found || (p.file == c.file && p.place.rfind(c.place, 0) == 0 &&
                              p.message.find(c.message) != std::string::npos);
        }
        EXPECT_TRUE(found) << "wanted " << c.file << ": " << c.place << ": ..." << c.message << "...; got"
                           << Describe(e.problems());
        // The exception's own text has to name the file as well, for callers that print only
        // what().
        EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos);
    }
    // Reached after the failed load: the running scene must be the same one, with its object still
    // in it.
    EXPECT_EQ(driver.runtime.scene().name(), "Before");
    EXPECT_NE(driver.runtime.scene().Find("Keeper"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scene, LoadErrors, ::testing::ValuesIn(kErrors),
                         [](const ::testing::TestParamInfo<ErrorCase>& testInfo) {
                             // Without this function the cases would be numbered; with it a filter
                             // can pick one by name, such as MalformedJson.
                             return std::string(testInfo.param.name);
                         });

TEST(SceneFiles, EveryProblemOfAFileIsReportedNotJustTheFirst) {
    scene_test::RegisterTestComponents();
    scene_test::TempAssets assets;
    const auto file = assets.Write("scenes/Many.json", R"({"objects": [
        {"name": "A", "layer": -1, "components": [{"type": "Nope"}, {"type": "Everything", "_Speed": true, "_Object": "X"}]}
    ]})");
    // Parse returns its problems in the prepared scene instead of throwing as LoadSceneFile does,
    // so the whole list can be counted after Check has run.
    auto prepared = engine::PreparedScene::Parse(file, assets.root());
    testing_support::FrameDriver driver;
    prepared->Check(driver.runtime);
    // The four are layer -1, the unknown component Nope, a boolean for _Speed and the reference to
    // a missing object X. The unknown component must not stop the reading of the next one in the
    // list.
    EXPECT_EQ(prepared->problems().size(), 4u) << Describe(prepared->problems());
}

// ---- templates placed in a scene ----

TEST(SceneFiles, EachPlacedTemplateResolvesItsPathsInsideItselfAndSceneValuesInTheScene) {
    scene_test::RegisterTestComponents();
    scene_test::TempAssets assets;
    // Crate A changes only the name and the position, which makes it the control for Crate B,
    // where a component field, a child override and an extra child are all layered on the same
    // template. Fan then refers to both crates by their new names and reaches inside Crate B by
    // path.
    const auto file = assets.Write("scenes/Crates.json", R"({"objects": [
        {"name": "Player"},
        {"template": "templates/Crate", "name": "Crate A", "transform": {"position": [5, 0, 0]}},
        {"template": "templates/Crate", "name": "Crate B",
         "components": [{"type": "Linker", "_Other": "Player"}],
         "overrides": {"Lid": {"tag": "7", "transform": {"position": [0, 2, 0]}}},
         "children": [{"name": "Extra"}]},
        {"name": "Fan", "components": [{"type": "Everything", "_Object": "Crate B/Lid", "_Objects": ["Crate A", "Crate B/Extra"]}]}
    ]})");
    testing_support::FrameDriver driver;
    const auto prepared = engine::LoadSceneFile(driver.runtime, file, assets.root());
    engine::Scene& s = driver.runtime.scene();
    engine::GameObject& a = *s.Find("Crate A");
    engine::GameObject& b = *s.Find("Crate B");

    const Linker& la = *a.GetComponent<Linker>();
    const Linker& lb = *b.GetComponent<Linker>();
    // Both crates come from one template file, yet each Linker must point at its own crate and its
    // own first child, never at the other copy.
    EXPECT_EQ(la._Self, &a);
    EXPECT_EQ(la._Child, &a.transform().GetChild(0));
    EXPECT_EQ(lb._Child, &b.transform().GetChild(0));
    ASSERT_NE(la._Other, nullptr);
    EXPECT_EQ(la._Other->name(), "Marker") << "the template's own value";
    EXPECT_EQ(lb._Other, s.Find("Player")) << "the scene's value, from the scene's roots";
    EXPECT_EQ(lb._Calls.size(), 1u) << "merging a field keeps the template's other fields";
    // Counted with GetComponents because GetComponent would return one Linker even if the merge
    // had added a second.
    std::vector<Linker*> linkers;
    b.GetComponents(linkers);
    EXPECT_EQ(linkers.size(), 1u) << "a placement's component entry merges into the template's";

    // Crate A keeps the template's tag and its lid stays at height 1, while Crate B's lid has tag
    // 7 and height 2. Overrides of one placement must not leak into the template data that the
    // other is built from.
    EXPECT_EQ(a.tag(), "2");
    EXPECT_EQ(a.transform().position(), (core::Vec3{5, 0, 0}));
    EXPECT_EQ(b.transform().GetChild(0).gameObject().tag(), "7");
    EXPECT_EQ(b.transform().GetChild(0).localPosition(), (core::Vec3{0, 2, 0}));
    EXPECT_EQ(a.transform().GetChild(0).localPosition(), (core::Vec3{0, 1, 0}));
    // Two children come from the template and the placement's Extra is appended after them, so it
    // has index 2, which the last check of this test relies on.
    EXPECT_EQ(b.transform().childCount(), 3);
    // The template's second child is inactive and must stay so, as no override mentions it.
    EXPECT_FALSE(b.transform().GetChild(1).gameObject().activeSelf());

    const Everything& fan = *s.FindObjectOfType<Everything>();
    // References from the scene see the finished hierarchy, with the placement's names and added
    // children: "Crate B/Lid" leads into the template's part and "Crate B/Extra" to the child the
    // scene added.
    EXPECT_EQ(fan._Object, &b.transform().GetChild(0).gameObject());
    EXPECT_EQ(fan._Objects, (std::vector<engine::GameObject*>{&a, &b.transform().GetChild(2).gameObject()}));
}

TEST(SceneFiles, FragmentsCutAShapeIntoPiecesPlacedWhereTheyWere) {
    scene_test::RegisterTestComponents();
    scene_test::TempAssets assets;
    // Box gives its pieces a tag and components but no name, so they get the default one. Drum
    // gives only a name, and its pieces come from two counts where the box needs three.
    const auto file = assets.Write("scenes/Cut.json", R"({"objects": [
        {"name": "Box", "fragments": {"mesh": {"primitive": "box", "size": [2, 1, 2]}, "pieces": [2, 1, 2], "tag": 104,
                                      "components": [{"type": "Everything", "_Mesh": "$fragment", "_Material": {"color": [1, 0, 0]}}]}},
        {"name": "Drum", "fragments": {"mesh": {"primitive": "cylinder", "radius": 1, "height": 2}, "pieces": [4, 2], "name": "Piece"}}
    ]})");
    testing_support::FrameDriver driver;
    const auto prepared = engine::LoadSceneFile(driver.runtime, file, assets.root());
    engine::Scene& s = driver.runtime.scene();

    const engine::Transform& box = s.Find("Box")->transform();
    // The counts multiply: 2 x 1 x 2 pieces make 4 children.
    ASSERT_EQ(box.childCount(), 4);
    // Holds the first piece's material, so the later ones can be compared with it by pointer, not
    // by colour.
    std::shared_ptr<engine::Material> shared;
    for (int i = 0; i < 4; ++i) {
        const engine::GameObject& piece = box.GetChild(i).gameObject();
        EXPECT_EQ(piece.name(), "Fragment " + std::to_string(i));
        EXPECT_EQ(piece.tag(), "104");
        const core::Vec3 p = piece.transform().localPosition();
        // A box of 2 x 1 x 2 cut into 2, 1 and 2 gives unit cubes centred at -0.5 or 0.5 on x and
        // z and at 0 on y. The absolute value leaves open which index gets which corner.
        EXPECT_FLOAT_EQ(std::fabs(p.x), 0.5f);
        EXPECT_FLOAT_EQ(p.y, 0.0f);
        EXPECT_FLOAT_EQ(std::fabs(p.z), 0.5f);
        const Everything& e = *piece.GetComponent<Everything>();
        ASSERT_TRUE(e._Mesh);
        // Each mesh is centred on its own origin and the offset lives in the piece's transform. If
        // the vertices kept the offset as well, every piece would sit at twice its distance from
        // the centre.
        EXPECT_EQ(e._Mesh->bounds().size(), (core::Vec3{1, 1, 1}));
        EXPECT_EQ(e._Mesh->bounds().center(), (core::Vec3{0, 0, 0}));
        if (i == 0) shared = e._Material;
        EXPECT_EQ(e._Material, shared) << "one inline material value is one material";
    }
    // 4 x 2 pieces make 8, numbered from 0, so the last one is "Piece 7".
    EXPECT_EQ(s.Find("Drum")->transform().childCount(), 8);
    EXPECT_EQ(s.Find("Drum")->transform().GetChild(7).gameObject().name(), "Piece 7");
}

// ---- arena check ----

TEST(SceneCheck, PrintsEveryLayoutProblemAndFileProblemOnOneLineEach) {
    scene_test::RegisterTestComponents();
    scene_test::TempAssets assets;
    // Breaks two layout rules at once, the missing Model child and 3 rows instead of 4, to show
    // that the check goes on after its first finding.
    assets.Write("scenes/Board.json",
                 R"({"objects": [{"name": "Board", "components": [{"type": "NeedsModel", "_Rows": 3}]}]})");
    assets.Write(
        "scenes/Good.json",
        R"({"objects": [{"name": "Board", "components": [{"type": "NeedsModel", "_Rows": 4}], "children": [{"name": "Model"}]}]})");
    assets.Write("scenes/Typo.json",
                 R"({"objects": [{"name": "A", "components": [{"type": "Everything", "_Sped": 1}]}]})");
    // The clean scene comes first in the list, so the call without files must get past it to reach
    // the faulty one.
    assets.Write("build.json", R"({"scenes": ["scenes/Good.json", "scenes/Board.json"]})");

    std::ostringstream out;
    // A clean file returns 0 and prints nothing at all, not even a summary.
    EXPECT_EQ(engine::CheckSceneFiles({"scenes/Good.json"}, assets.root(), out), 0);
    EXPECT_EQ(out.str(), "");

    // Empties the stream, so the next comparison sees only the output of the next call.
    out.str("");
    // Two lines are printed but the result is 1, so it isn't the number of problems.
    EXPECT_EQ(engine::CheckSceneFiles({}, assets.root(), out), 1) << "no file: the build list";
    // A rule about the whole component points at the component, one about a value points at the
    // field; both are located in the scene file just like load errors.
    EXPECT_EQ(out.str(),
              "scenes/Board.json: /objects/0/components/0: needs a child named Model\n"
              "scenes/Board.json: /objects/0/components/0/_Rows: a board has 4 rows, not 3\n");

    out.str("");
    // The file is passed by its full path here, yet the report names it relative to the assets
    // root.
    EXPECT_EQ(engine::CheckSceneFiles({(assets.root() / "scenes/Typo.json").string()}, assets.root(), out), 1);
    // The field list is taken from the registry, so adding a field to Everything doesn't break
    // this expectation.
    EXPECT_EQ(out.str(),
              "scenes/Typo.json: /objects/0/components/0/_Sped: Everything has no field '_Sped' (its fields: " +
                  engine::ComponentRegistry::Find("Everything")->FieldNames() + ")\n");
}

TEST(SceneCheck, ChecksTheLayoutOfTemplatesTheSceneNames) {
    scene_test::RegisterTestComponents();
    scene_test::TempAssets assets;
    // Four rows satisfy the row rule, so the missing Model child is the only problem left to
    // report.
    assets.Write("templates/Board.json", R"({"name": "Board", "components": [{"type": "NeedsModel", "_Rows": 4}]})");
    assets.Write(
        "scenes/UsesBoard.json",
        R"({"objects": [{"name": "A", "components": [{"type": "Everything", "_Template": {"template": "templates/Board"}}]}]})");
    std::ostringstream out;
    // The template is reached twice, through the scene's _Template field and as a file of its own,
    // but its problem must appear in the output a single time.
    EXPECT_EQ(engine::CheckSceneFiles({"scenes/UsesBoard.json", "templates/Board.json"}, assets.root(), out), 1);
    EXPECT_EQ(out.str(), "templates/Board.json: /components/0: needs a child named Model\n") << "reported once";
}

}  // namespace
