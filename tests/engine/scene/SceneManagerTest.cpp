// Loading scenes of the build list, synchronously and asynchronously.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/Instance.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace {

using scene_test::Sentinel;

/// Asks for a scene in its Start and polls the operation every frame, as the round director does.
class Poller : public engine::Component {
public:
    int _BuildIndex = 1;
    template <class V> static void Fields(V& v) { v("_BuildIndex", &Poller::_BuildIndex); }
    void Start() { StartRoutine(Load()); }
    engine::Routine Load() {
        op = engine::SceneManager::Current().LoadSceneAsync(_BuildIndex);
        while (!op->isDone()) {
            ++polls;
            progress.push_back(op->progress());
            co_await engine::WaitFrame{};
        }
    }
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
        assets.Write("scenes/Broken.json", R"({"name": "Broken", "objects": [
            {"name": "Marker", "components": [{"type": "Sentinel", "_Name": 5}]}]})");
        assets.Write("build.json",
                     R"({"scenes": ["scenes/A.json", "scenes/Loader.json", "scenes/B.json", "scenes/Broken.json"]})");
        Sentinel::log.clear();
        Poller::op.reset();
        Poller::polls = 0;
        Poller::progress.clear();
    }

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
    EXPECT_EQ(old->updates, 3);

    Sentinel::log.clear();
    driver.Frame();
    EXPECT_TRUE(Poller::op->isDone());
    EXPECT_FLOAT_EQ(Poller::op->progress(), 1.0f);
    EXPECT_EQ(Poller::polls, 3) << "polled once a frame while the old scene ran";
    ASSERT_EQ(Poller::progress.size(), 3u);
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
    testing_support::LogCapture log;
    auto op = scenes.LoadSceneAsync(3);
    driver.Frames(4);
    EXPECT_TRUE(op->failed());
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(op->error().find("scenes/Broken.json: /objects/0/components/0/_Name: expected a string"),
              std::string::npos)
        << op->error();
    EXPECT_EQ(driver.runtime.scene().name(), "A");
    EXPECT_EQ(engine::Instance<Sentinel>::Get()->updates, 5);
    EXPECT_EQ(log.Count(core::LogLevel::Error, "scenes/Broken.json"), 1);

    auto outOfRange = scenes.LoadSceneAsync(9);
    EXPECT_TRUE(outOfRange->failed());
    EXPECT_NE(outOfRange->error().find("no scene at build index 9 (the list has 4)"), std::string::npos);
    EXPECT_THROW(scenes.LoadScene(3), engine::SceneLoadError);
    EXPECT_EQ(driver.runtime.scene().name(), "A");
}

TEST_F(Loading, ALaterRequestReplacesAPendingOne) {
    engine::SceneManager scenes(driver.runtime, assets.root(), {.loadFrames = 2, .parseOnWorkerThread = false});
    scenes.LoadScene(0);
    auto first = scenes.LoadSceneAsync(3);
    auto second = scenes.LoadSceneAsync(2);
    EXPECT_TRUE(first->failed());
    driver.Frames(3);
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(driver.runtime.scene().name(), "B");
}

}  // namespace
