// Loading scenes of the build list, synchronously and asynchronously.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "SceneTestSupport.h"
#include "engine/Instance.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace {

using scene_test::Sentinel;

/// Asks for a scene in its Start and polls the operation every frame, as the round director does.
class Poller : public engine::Component {
public:
    // The default is replaced by the 2 in scenes/Loader.json, so the poller asks for scene B.
    int _BuildIndex = 1;
    // Ties the JSON key to the member; the loader reports a key that isn't listed in Fields as an
    // unknown field.
    template <class V> static void Fields(V& v) { v("_BuildIndex", &Poller::_BuildIndex); }
    void Start() { StartRoutine(Load()); }
    // Requests the load once, then records the progress and yields until the next frame for as
    // long as the load is pending. isDone stays false for a failed load, so the loop suits only
    // loads that succeed.
    engine::Routine Load() {
        // Current has to find a manager, so a test must construct its SceneManager before this
        // component starts.
        op = engine::SceneManager::Current().LoadSceneAsync(_BuildIndex);
        while (!op->isDone()) {
            ++polls;
            progress.push_back(op->progress());
            co_await engine::WaitFrame{};
        }
    }
    // Static because the load destroys this component along with the old scene, while the test
    // still reads the operation and the counts afterwards.
    static inline std::shared_ptr<engine::AsyncOperation> op;
    static inline int polls = 0;
    static inline std::vector<float> progress;
};

class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        scene_test::RegisterTestComponents();
        engine::ComponentRegistry::Register<Poller>();
        assets.Write("scenes/A.json", R"({"name": "A", "objects": [
            {"name": "Marker", "components": [{"type": "Sentinel", "_Name": "A"}]}]})");
        assets.Write("scenes/Loader.json", R"({"name": "Loader", "objects": [
            {"name": "Marker", "components": [{"type": "Sentinel", "_Name": "L"}, {"type": "Poller", "_BuildIndex": 2}]}]})");
        assets.Write("scenes/B.json", R"({"name": "B", "objects": [
            {"name": "Marker", "components": [{"type": "Sentinel", "_Name": "B"}]}]})");
        // The number where a string belongs makes this scene fail, but only when build index 3 is
        // loaded.
        assets.Write("scenes/Broken.json", R"({"name": "Broken", "objects": [
            {"name": "Marker", "components": [{"type": "Sentinel", "_Name": 5}]}]})");
        // The position in this list is the build index: A is 0, Loader 1, B 2 and Broken 3.
        assets.Write("build.json",
                     R"({"scenes": ["scenes/A.json", "scenes/Loader.json", "scenes/B.json", "scenes/Broken.json"]})");
        // These are static and would otherwise carry entries from one test into the next.
        Sentinel::log.clear();
        Poller::op.reset();
        Poller::polls = 0;
        Poller::progress.clear();
    }

    // Members are destroyed in reverse order, so the driver goes before the assets, and a test's
    // local SceneManager goes before both.
    scene_test::TempAssets assets;
    testing_support::FrameDriver driver;
};

TEST_F(Loading, TheOldSceneRunsUntilTheFixedFrameThenTheNewOneTakesOver) {
    engine::SceneManager scenes(driver.runtime, assets.root(), {.loadFrames = 3});
    scenes.LoadScene(1);
    EXPECT_EQ(driver.runtime.scene().buildIndex(), 1);
    driver.Frame();  // the poller starts, asks for build index 2 and polls once
    Sentinel* old = engine::Instance<Sentinel>::Get();
    ASSERT_EQ(old->_Name, "L");
    ASSERT_TRUE(Poller::op);
    driver.Frame();
    driver.Frame();
    EXPECT_FALSE(Poller::op->isDone());
    EXPECT_EQ(engine::Instance<Sentinel>::Get(), old) << "the old scene runs until the load is done";
    // Three frames have run and the old scene was updated in each, including the one that made the
    // request.
    EXPECT_EQ(old->updates, 3);

    // Cleared right before the switch, so the log holds nothing but what the fourth frame does.
    Sentinel::log.clear();
    driver.Frame();
    EXPECT_TRUE(Poller::op->isDone());
    EXPECT_FLOAT_EQ(Poller::op->progress(), 1.0f);
    EXPECT_EQ(Poller::polls, 3) << "polled once a frame while the old scene ran";
    ASSERT_EQ(Poller::progress.size(), 3u);
    // Progress reads 0, 0.3 and 0.6. The first value is taken in the same frame as the request,
    // and 1 is reached only once the new scene is in place.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(Poller::progress[i], 0.3f * static_cast<float>(i), 1e-6f);
    EXPECT_EQ(driver.runtime.scene().name(), "B");
    EXPECT_EQ(driver.runtime.scene().buildIndex(), 2);
    EXPECT_EQ(Sentinel::log, (std::vector<std::string>{"L.OnDestroy", "B.Awake"}))
        << "old destroyed before the new wakes";
    ASSERT_NE(engine::Instance<Sentinel>::Get(), nullptr);
    EXPECT_EQ(engine::Instance<Sentinel>::Get()->_Name, "B") << "Instance is found again in the new scene";
    EXPECT_EQ(Sentinel::OnPing.ListenerCount(), 1) << "the old scene's listener is gone";
    Sentinel::OnPing.Raise();
    EXPECT_EQ(Sentinel::log.back(), "B.Ping");
}

TEST_F(Loading, ABadSceneLeavesTheCurrentOneRunningAndSaysWhy) {
    engine::SceneManager scenes(driver.runtime, assets.root(), {.loadFrames = 2});
    scenes.LoadScene(0);
    driver.Frame();
    // Capture starts after the good load, so only errors of the requests below are counted.
    testing_support::LogCapture log;
    auto op = scenes.LoadSceneAsync(3);
    driver.Frames(4);
    // Failed and done are separate states: a caller that waits on isDone alone wouldn't notice the
    // failure.
    EXPECT_TRUE(op->failed());
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(op->error().find("scenes/Broken.json: /objects/0/components/0/_Name: expected a string"),
              std::string::npos)
        << op->error();
    EXPECT_EQ(driver.runtime.scene().name(), "A");
    // One frame before the request and four after it: the failed load didn't cost the running
    // scene a single update.
    EXPECT_EQ(engine::Instance<Sentinel>::Get()->updates, 5);
    // Logged once for the load, not once for each frame that ran after it.
    EXPECT_EQ(log.Count(core::LogLevel::Error, "scenes/Broken.json"), 1);

    auto outOfRange = scenes.LoadSceneAsync(9);
    // A bad index fails at the request itself, before any frame, through the operation and not by
    // an exception.
    EXPECT_TRUE(outOfRange->failed());
    EXPECT_NE(outOfRange->error().find("no scene at build index 9 (the list has 4)"), std::string::npos);
    // The synchronous call has no operation to carry the error, so it throws; the running scene
    // stays all the same.
    EXPECT_THROW(scenes.LoadScene(3), engine::SceneLoadError);
    EXPECT_EQ(driver.runtime.scene().name(), "A");
}

TEST_F(Loading, ALaterRequestReplacesAPendingOne) {
    engine::SceneManager scenes(driver.runtime, assets.root(), {.loadFrames = 2, .parseOnWorkerThread = false});
    scenes.LoadScene(0);
    auto first = scenes.LoadSceneAsync(3);
    auto second = scenes.LoadSceneAsync(2);
    // The replaced operation must report failure before another frame runs, so that whoever holds
    // it can tell that its scene won't come.
    EXPECT_TRUE(first->failed());
    driver.Frames(3);
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(driver.runtime.scene().name(), "B");
}

// A parse nobody waits for any more (a replaced load, a game shutting down) stops early.
TEST_F(Loading, ACancelledParseStopsAndSaysSo) {
    const auto file = assets.root() / "scenes/A.json";
    // Set before the parse begins, so the result doesn't depend on thread timing. Parse gets a
    // pointer, so the flag must outlive the call.
    std::atomic<bool> cancel{true};
    const auto cancelled = engine::PreparedScene::Parse(file, assets.root(), &cancel);
    EXPECT_FALSE(cancelled->ok());
    ASSERT_EQ(cancelled->problems().size(), 1u);
    EXPECT_NE(cancelled->problems()[0].ToString().find("the load was cancelled"), std::string::npos);
    // The same file loads once the flag is cleared, which shows that the flag and not the file
    // caused the failure.
    cancel = false;
    EXPECT_TRUE(engine::PreparedScene::Parse(file, assets.root(), &cancel)->ok());
}

// The next round of the same level builds its scene from the last load when none of the
// files that load read changed (time and size); an edit to the scene or to a template it
// places is read again. New objects either way.
TEST_F(Loading, ASceneLoadedAgainIsBuiltFromItsLastLoadUntilOneOfItsFilesChanges) {
    namespace fs = std::filesystem;
    // One-letter names keep the file's size the same, so a rewrite from A to B can be hidden by
    // restoring the time.
    auto writeScene = [&](const char* name) {
        return assets.Write("scenes/A.json", std::string(R"({"name": "A", "objects": [
            {"name": "Marker", "components": [{"type": "Sentinel", "_Name": ")") +
                                                 name + R"("}]}, {"template": "templates/Mark.json"}]})");
    };
    // Returns the names that woke since the last call, in order, with the 6 characters of ".Awake"
    // cut off. It also empties the log, so it must be called once after each load.
    auto names = [] {
        std::vector<std::string> out;
        for (const std::string& line : Sentinel::log) {
            if (line.ends_with(".Awake")) out.push_back(line.substr(0, line.size() - 6));
        }
        Sentinel::log.clear();
        return out;
    };
    // The pass without reuse is the control: it shows that the hidden edit is really in the file
    // and that only reuse keeps it from being seen.
    for (const bool reuse : {true, false}) {
        SCOPED_TRACE(reuse);
        // Written again in each pass, since the first one ends with T2 in this file.
        assets.Write("templates/Mark.json", R"({"name": "Mark", "components": [{"type": "Sentinel", "_Name": "T"}]})");
        const fs::path scene = writeScene("A");
        // A new manager for each pass, so the second doesn't start with the first one's last load.
        engine::SceneManager scenes(driver.runtime, assets.root(),
                                    {.loadFrames = 1, .parseOnWorkerThread = false, .reuseUnchangedScene = reuse});
        scenes.LoadScene(0);
        EXPECT_EQ(names(), (std::vector<std::string>{"A", "T"}));

        // Same size, same time: only a reload that reads the files again sees it.
        const auto time = fs::last_write_time(scene);
        writeScene("B");
        fs::last_write_time(scene, time);
        auto op = scenes.LoadSceneAsync(0);
        driver.Frames(2);
        ASSERT_TRUE(op->isDone());
        // With reuse the old name A wakes again, which proves that the file wasn't read; without
        // it B appears.
        EXPECT_EQ(names(), (std::vector<std::string>{reuse ? "A" : "B", "T"}));
        if (!reuse) continue;

        // The text is B already and the size is unchanged, so the time alone must trigger the new
        // read. Two seconds are enough even for file systems with coarse timestamps.
        fs::last_write_time(scene, time + std::chrono::seconds(2));
        op = scenes.LoadSceneAsync(0);
        driver.Frames(2);
        EXPECT_EQ(names(), (std::vector<std::string>{"B", "T"}));

        // Only the template changes here. T2 is one byte longer than T, so the size differs even
        // if both writes fall within one tick of the file clock.
        assets.Write("templates/Mark.json", R"({"name": "Mark", "components": [{"type": "Sentinel", "_Name": "T2"}]})");
        op = scenes.LoadSceneAsync(0);
        driver.Frames(2);
        EXPECT_EQ(names(), (std::vector<std::string>{"B", "T2"}));
    }
}

/// Counts the objects made of it, those of a check's throw-away copy included.
class Counted : public engine::Component {
public:
    Counted() { ++made; }
    static inline int made = 0;
};

// A scene file whose check passed is built without one the next time it loads (a scene change
// back to it) while every file that check read is as it was; once one changed, it is checked
// again before it replaces the scene playing.
TEST_F(Loading, ASceneCheckedBeforeIsNotCheckedAgainUntilOneOfItsFilesChanges) {
    namespace fs = std::filesystem;
    engine::ComponentRegistry::Register<Counted>();
    const fs::path a = assets.Write("scenes/A.json", R"({"name": "A", "objects": [
        {"name": "Counted", "components": [{"type": "Counted"}]}]})");
    engine::SceneManager scenes(driver.runtime, assets.root(), {.loadFrames = 1});
    auto change = [&](int buildIndex) {
        Counted::made = 0;
        auto op = scenes.LoadSceneAsync(buildIndex);
        driver.Frames(2);
        EXPECT_TRUE(op->isDone()) << op->error();
        return Counted::made;
    };
    Counted::made = 0;
    scenes.LoadScene(0);
    EXPECT_EQ(Counted::made, 2) << "checked, then built";
    change(2);
    EXPECT_EQ(change(0), 1) << "built only";
    change(2);
    fs::last_write_time(a, fs::last_write_time(a) + std::chrono::seconds(2));
    EXPECT_EQ(change(0), 2) << "its file changed: checked again";
    change(2);
    EXPECT_EQ(change(0), 1);
}

// A scene change takes the assets the two scenes share from the load of the scene before (the
// same objects, not copies) as long as every file they were made from is unchanged; what only
// the new scene names, and what was made from a file that changed since, is loaded anew.
TEST_F(Loading, ASceneChangeTakesTheAssetsBothScenesShareFromTheLoadBefore) {
    namespace fs = std::filesystem;
    using scene_test::Everything;
    assets.Write("templates/Prop.json", R"({"name": "Prop", "components": [{"type": "Everything",
        "_Material": {"color": [1, 0, 0], "mainTexture": "flags/testland"}, "_Texture": "flags/testland",
        "_Mesh": "meshes/Tri"}]})");
    auto writeScene = [&](const char* file, const char* name, const char* color) {
        assets.Write(file, std::string(R"({"name": ")") + name + R"(", "objects": [{"template": "templates/Prop.json"},
            {"name": "Own", "components": [{"type": "Everything", "_Material": {"color": )" + color + "}}]}]}");
    };
    writeScene("scenes/A.json", "A", "[0, 1, 0]");
    writeScene("scenes/B.json", "B", "[0, 0, 1]");
    struct Seen {
        std::shared_ptr<engine::Material> material, own;
        std::shared_ptr<engine::Texture> texture;
        std::shared_ptr<engine::Mesh> mesh;
    };
    auto seen = [&] {
        const engine::Scene& scene = driver.runtime.scene();
        const Everything& prop = *scene.Find("Prop")->GetComponent<Everything>();
        EXPECT_EQ(prop._Material->mainTexture, prop._Texture) << "one file is one texture in a load";
        return Seen{prop._Material, scene.Find("Own")->GetComponent<Everything>()->_Material, prop._Texture, prop._Mesh};
    };
    auto change = [&](int buildIndex) {
        auto op = engine::SceneManager::Current().LoadSceneAsync(buildIndex);
        driver.Frames(2);
        EXPECT_TRUE(op->isDone()) << op->error();
        return seen();
    };
    for (const bool worker : {false, true}) {
        SCOPED_TRACE(worker);
        engine::SceneManager scenes(driver.runtime, assets.root(), {.loadFrames = 1, .parseOnWorkerThread = worker});
        scenes.LoadScene(0);
        const Seen a = seen();
        const Seen b = change(2);
        EXPECT_EQ(b.material, a.material);
        EXPECT_EQ(b.texture, a.texture);
        EXPECT_EQ(b.mesh, a.mesh);
        EXPECT_NE(b.own, a.own);
        EXPECT_EQ(b.own->color, core::Rgba(0, 0, 1, 1));

        // The image changed on disk: it and the material showing it are made again.
        const fs::path image = assets.root() / "flags/testland.png";
        fs::last_write_time(image, fs::last_write_time(image) + std::chrono::seconds(2));
        const Seen again = change(0);
        EXPECT_NE(again.texture, b.texture);
        EXPECT_NE(again.material, b.material);
        EXPECT_EQ(again.material->color, core::Rgba(1, 0, 0, 1));
        EXPECT_EQ(again.mesh, b.mesh);
        EXPECT_EQ(again.own->color, core::Rgba(0, 1, 0, 1));

        // A scene checked before as its files are is built without a check, and takes them all the same.
        const Seen back = change(2);
        const Seen built = change(0);
        EXPECT_EQ(built.material, back.material);
        EXPECT_EQ(built.texture, back.texture);
        EXPECT_NE(built.own, again.own);
        EXPECT_EQ(built.own->color, core::Rgba(0, 1, 0, 1));
    }
}

}  // namespace
