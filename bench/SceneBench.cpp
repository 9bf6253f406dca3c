// Loading a level-sized scene file, and copying a template at run time.
//
// BM_SceneLoad2000: reading, expanding and building a scene of 2,000 objects (1,000 plain
// objects and 200 placed copies of a 5-object template) with 2,600 components whose fields
// hold numbers, colours, references, lists and shared materials. BM_SceneLoad2000Checked adds
// the throw-away check build a SceneManager load makes before it replaces the running scene.
// BM_Instantiate: one copy of a 20-object template into a level of 500 objects.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/Clock.h"
#include "core/TempFolder.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"

namespace {

// Times scene loading and template copying on files generated into a temporary folder. Load writes
// one level, then in each iteration parses it, optionally checks it, and hands the prepared
// scene's builder to the runtime. BM_Instantiate loads a smaller level once and copies a template
// from it repeatedly. The component keys in the generated JSON must match the names in the Fields
// tables of Prop and Wiring, and both types are registered before a file is parsed. Unloading and
// destroying between iterations happen with the timer paused.
class Prop : public engine::Component {
public:
    int _Code = 0;
    float _Points = 0.0f;
    core::Rgba _Tint{};
    core::Vec3 _Offset{};
    std::shared_ptr<engine::Material> _Material;
    std::shared_ptr<engine::Mesh> _Mesh;
    template <class V> static void Fields(V& v) {
        v("_Code", &Prop::_Code);
        v("_Points", &Prop::_Points);
        v("_Tint", &Prop::_Tint);
        v("_Offset", &Prop::_Offset);
        v("_Material", &Prop::_Material);
        v("_Mesh", &Prop::_Mesh);
    }
};

// Holds references of several kinds, to an object, a transform, a component and a list of objects,
// which the files give as path strings such as "Body/Lid".
class Wiring : public engine::Component {
public:
    engine::GameObject* _Model = nullptr;
    engine::Transform* _Pivot = nullptr;
    Prop* _Prop = nullptr;
    std::vector<engine::GameObject*> _Parts;
    std::vector<float> _Weights;
    std::string _Label;
    template <class V> static void Fields(V& v) {
        v("_Model", &Wiring::_Model);
        v("_Pivot", &Wiring::_Pivot);
        v("_Prop", &Wiring::_Prop);
        v("_Parts", &Wiring::_Parts);
        v("_Weights", &Wiring::_Weights);
        v("_Label", &Wiring::_Label);
    }
    void Awake() { ++awake; }
    int awake = 0;
};

void Register() {
    engine::ComponentRegistry::Register<Prop>();
    engine::ComponentRegistry::Register<Wiring>();
}

struct TempAssets {
    core::TempFolder folder;
    const std::filesystem::path& root = folder.path();
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((root / relative).parent_path());
        // The temporary stream closes at the end of the statement, so the text is written out
        // before a loader opens the file.
        std::ofstream(root / relative) << text;
    }
};

// Refers to materials/Wood.json, so a level that embeds this text needs WriteCommon to have run on
// the same folder.
const char* kProp =
    R"({"type": "Prop", "_Code": 3, "_Points": 25.5, "_Tint": [0.8, 0.7, 0.2, 1], "_Offset": [0, 0.5, 0],
                        "_Material": "materials/Wood.json", "_Mesh": {"primitive": "box", "size": [1, 2, 1]}})";

void WriteCommon(const TempAssets& a) {
    a.Write("materials/Wood.json", R"({"color": [0.6, 0.4, 0.2], "floats": {"_Glossiness": 0.2}})");
    // A 5-object template: root with wiring into its own parts, four parts with a prop each.
    std::string t =
        R"({"name": "Crate", "tag": "2", "components": [{"type": "Wiring", "_Model": "Body", "_Pivot": "Body/Lid",
        "_Prop": "Body", "_Parts": ["Body", "Body/Lid", "Side", "Back"], "_Weights": [1, 2, 3, 4], "_Label": "crate"}],
        "children": [
          {"name": "Body", "components": [)" +
        std::string(kProp) + R"(], "children": [{"name": "Lid", "components": [)" + kProp + R"(]}]},
          {"name": "Side", "components": [)" +
        kProp + R"(]},
          {"name": "Back", "components": [)" +
        kProp + R"(]}]})";
    a.Write("templates/Crate.json", t);
}

std::filesystem::path WriteLevel(const TempAssets& a) {
    WriteCommon(a);
    std::string objects;
    // 100 groups of 10 plain objects; every object has a prop, every group root a wiring.
    for (int g = 0; g < 100; ++g) {
        if (g > 0) objects += ",\n";
        // The index in a path picks among children of the same name. For g = 3 the model is "Group
        // 3/Item[0]" and the parts are "Group 3/Item[1]" and "Group 3/Item[2]", the first three of
        // nine Items.
        objects += R"({"name": "Group )" + std::to_string(g) + R"(", "transform": {"position": [)" + std::to_string(g) +
                   R"(, 0, 0]}, "components": [)" + kProp + R"(, {"type": "Wiring", "_Model": "Group )" +
                   std::to_string(g) + R"(/Item[0]", "_Parts": ["Group )" + std::to_string(g) +
                   R"(/Item[1]", "Group )" + std::to_string(g) + R"(/Item[2]"]}], "children": [)";
        for (int i = 0; i < 9; ++i) {
            if (i > 0) objects += ", ";
            objects += R"({"name": "Item", "transform": {"position": [0, 1, )" + std::to_string(i) +
                       R"(], "rotation": [0, 45, 0]},
                          "components": [)" +
                       kProp + "]}";
        }
        objects += "]}";
    }
    // 200 placed crates, each renamed, moved and with one field changed.
    for (int c = 0; c < 200; ++c) {
        // Starts with a comma because the groups always come before it. The crates stand in rows
        // of 20: c = 47 gives position [7, 0, 2] and the label "crate 47".
        objects += R"(, {"template": "templates/Crate.json", "name": "Crate )" + std::to_string(c) +
                   R"(", "transform": {"position": [)" + std::to_string(c % 20) + ", 0, " + std::to_string(c / 20) +
                   R"(]}, "components": [{"type": "Wiring", "_Label": "crate )" + std::to_string(c) + R"("}]})";
    }
    a.Write("scenes/Level.json", "{\"name\": \"Level\", \"objects\": [\n" + objects + "\n]}");
    return a.root / "scenes/Level.json";
}

void Load(benchmark::State& state, bool checked) {
    Register();
    TempAssets assets;
    const auto file = WriteLevel(assets);
    core::ManualClock clock;
    engine::Runtime runtime(clock);
    std::shared_ptr<engine::PreparedScene> keep;
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        runtime.LoadScene("empty", nullptr);  // the old scene's unload is not part of the load
        // Dropped after the scene built from it has been replaced, and while the timer is stopped,
        // so its release isn't counted.
        keep.reset();
        state.ResumeTiming();
        keep = engine::PreparedScene::Parse(file, assets.root);
        // Runs before the ok() test, so that test sees the state the check leaves behind and not
        // just the result of parsing.
        if (checked) keep->Check(runtime);
        if (!keep->ok()) state.SkipWithError(keep->problems().front().ToString().c_str());
        runtime.LoadScene(keep->name(), keep->Builder());
        benchmark::DoNotOptimize(runtime.scene().RootTransforms().size());
    }
    // Counts the scene left by the last iteration; the generated level amounts to 100 x 10 + 200 x
    // 5 = 2,000.
    runtime.scene().ForEachObject([&objects](engine::GameObject&) { ++objects; });
    state.counters["objects"] = static_cast<double>(objects);
    // keep is declared after runtime and so is destroyed first; the scene built from it is
    // replaced here while keep still exists.
    runtime.LoadScene("empty", nullptr);
}

void BM_SceneLoad2000(benchmark::State& state) { Load(state, false); }
void BM_SceneLoad2000Checked(benchmark::State& state) { Load(state, true); }
BENCHMARK(BM_SceneLoad2000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SceneLoad2000Checked)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Instantiate(benchmark::State& state) {
    Register();
    TempAssets assets;
    WriteCommon(assets);
    // 20 objects: a root with wiring and 19 parts (two levels), each part a prop.
    std::string parts;
    // Each Part brings three Bits, so this loop gives 4 x 4 = 16 objects; the three Extras and the
    // root make 20.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) parts += ", ";
        parts += R"({"name": "Part", "components": [)" + std::string(kProp) + R"(], "children": [)";
        for (int k = 0; k < 3; ++k)
            parts += std::string(k ? ", " : "") + R"({"name": "Bit", "components": [)" + kProp + "]}";
        parts += "]}";
    }
    parts += R"(, {"name": "Extra", "components": [)" + std::string(kProp) +
             R"(]}, {"name": "Extra2", "components": [)" + kProp + R"(]}, {"name": "Extra3", "components": [)" + kProp +
             "]}";
    assets.Write("templates/Big.json",
                 R"({"name": "Big", "components": [{"type": "Wiring", "_Model": "Part[0]", "_Pivot": "Part[1]/Bit[2]",
        "_Prop": "Part[2]", "_Parts": ["Part[0]", "Part[1]", "Part[2]", "Part[3]", "Extra"], "_Weights": [1, 2], "_Label": "big"}],
        "children": [)" +
                     parts + "]}");
    // The Holder's _Model names the template instead of an object in the level, which gives the
    // benchmark its original to copy from.
    std::string level =
        R"({"objects": [{"name": "Holder", "components": [{"type": "Wiring", "_Model": {"template": "templates/Big"}}]})";
    // With the Holder this makes 500 objects, the constant reported as scene_objects; live copies
    // aren't included in that figure.
    for (int i = 0; i < 499; ++i) level += R"(, {"name": "Filler", "components": [)" + std::string(kProp) + "]}";
    assets.Write("scenes/Level.json", level + "]}");

    core::ManualClock clock;
    engine::Runtime runtime(clock);
    const auto prepared = engine::LoadSceneFile(runtime, assets.root / "scenes/Level.json", assets.root);
    engine::Scene& scene = runtime.scene();
    // The Holder has the level's one Wiring, since the fillers carry only a Prop. The lookup comes
    // before the loop because each copy of the template brings another Wiring into the scene.
    const engine::GameObject& original = *scene.FindObjectOfType<Wiring>()->_Model;
    std::function<int(const engine::Transform&)> count = [&count](const engine::Transform& t) {
        int n = 1;
        for (const engine::Transform* c : t.children()) n += count(*c);
        return n;
    };
    const int objects = count(original.transform());

    std::vector<engine::GameObject*> copies;
    copies.reserve(32);
    for (auto _ : state) {
        copies.push_back(&engine::Instantiate(original, {1, 0, 2}, core::Quat::Identity()));
        // Copies are removed 32 at a time with the timer stopped, which limits growth to 32 x 20 =
        // 640 objects on top of the level's 500. No frame runs in this loop, so the destroyed
        // objects are flushed by hand.
        if (copies.size() == 32) {
            state.PauseTiming();
            for (engine::GameObject* c : copies) scene.Destroy(*c);
            scene.FlushDestroyed();
            copies.clear();
            state.ResumeTiming();
        }
    }
    state.counters["template_objects"] = objects;
    state.counters["scene_objects"] = 500;
}
BENCHMARK(BM_Instantiate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
