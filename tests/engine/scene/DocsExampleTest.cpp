// The complete example of docs/scene-format.md, loaded from the document itself.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "SceneTestSupport.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "support/FrameDriver.h"

namespace {

// The example classes, as the document shows them.
class ExampleRenderer : public engine::Component {
public:
    std::shared_ptr<engine::Mesh> _Mesh;
    std::shared_ptr<engine::Material> _Material;
    // Ties each key used in a scene file to the member it fills; a member not listed here cannot
    // be set from the file.
    template <class V> static void Fields(V& v) {
        v("_Mesh", &ExampleRenderer::_Mesh);
        v("_Material", &ExampleRenderer::_Material);
    }
};

class ExampleSpinner : public engine::Component {
public:
    float _Speed = 45.0f;
    engine::Transform* _Pivot = nullptr;
    // Turns the pivot if there is one, else its own object. _Speed is in degrees per second: at
    // 90, a frame of 0.5 s turns it by 45 degrees.
    void Update() { (_Pivot ? *_Pivot : transform()).Rotate({0.0f, _Speed * engine::Time::deltaTime(), 0.0f}); }
    void Stop() { _Speed = 0.0f; }
    template <class V> static void Fields(V& v) {
        v("_Speed", &ExampleSpinner::_Speed);
        v("_Pivot", &ExampleSpinner::_Pivot);
    }
    // Makes Stop callable by name, which is how a call written in the scene file reaches it.
    template <class V> static void Operations(V& v) { v("Stop", &ExampleSpinner::Stop); }
};

class ExampleSpawner : public engine::Component {
public:
    engine::GameObject* _Lamp = nullptr;
    std::vector<engine::Transform*> _Points;
    std::vector<engine::PersistentCall> _OnStarted;
    void Start() {
        // _Lamp must be set whenever _Points has entries, as it is dereferenced for each. The
        // copies exist before the calls below run.
        for (engine::Transform* p : _Points) engine::Instantiate(*_Lamp, p->position(), p->rotation());
        engine::InvokeAll(_OnStarted);
    }
    template <class V> static void Fields(V& v) {
        v("_Lamp", &ExampleSpawner::_Lamp);
        v("_Points", &ExampleSpawner::_Points);
        v("_OnStarted", &ExampleSpawner::_OnStarted);
    }
};

TEST(DocumentedExample, LoadsAndRunsAsDescribed) {
    // The loader finds component classes by the type names in the file, so they are registered
    // before the scene is loaded.
    engine::ComponentRegistry::Register<ExampleRenderer>();
    engine::ComponentRegistry::Register<ExampleSpinner>();
    engine::ComponentRegistry::Register<ExampleSpawner>();

    std::ifstream in(std::filesystem::path(ARENA_DOCS_DIR) / "scene-format.md");
    const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    scene_test::TempAssets assets;
    // Group 1 is the file's path, group 2 its JSON. [\s\S] is used because a dot does not match
    // line breaks, and the lazy *? stops at the first closing fence.
    const std::regex block(R"(<!-- file: ([^ ]+) -->\n```json\n([\s\S]*?)```)");
    int files = 0;
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), block); it != std::sregex_iterator(); ++it) {
        assets.Write((*it)[1].str(), (*it)[2].str());
        ++files;
    }
    // Stops here if the document's markers no longer match, rather than failing later on a scene
    // file that was never written.
    ASSERT_EQ(files, 2);

    testing_support::FrameDriver driver;
    const auto prepared = engine::LoadSceneFile(driver.runtime, assets.root() / "scenes/Example.json", assets.root());
    engine::Scene& s = driver.runtime.scene();
    EXPECT_EQ(s.name(), "Example");
    // Start runs in this frame: it makes the copies and stops Lamp A, and the checks below depend
    // on both.
    driver.Frame();

    engine::GameObject& a = *s.Find("Lamp A");
    engine::GameObject& b = *s.Find("Lamp B");
    EXPECT_FLOAT_EQ(a.GetComponent<ExampleSpinner>()->_Speed, 0.0f) << "stopped by the director's call";
    EXPECT_FLOAT_EQ(b.GetComponent<ExampleSpinner>()->_Speed, 90.0f);
    EXPECT_FALSE(b.transform().Find("Bulb")->gameObject().activeSelf());
    EXPECT_EQ(b.GetComponent<ExampleSpinner>()->_Pivot, b.transform().Find("Bulb"));

    std::vector<ExampleSpinner*> spinners;
    s.FindObjectsOfType(spinners);
    ASSERT_EQ(spinners.size(), 4u) << "two placed, two copied at start";
    // Placed objects come before copies in the result, so index 3 is the second copy.
    const engine::GameObject& copy = spinners[3]->gameObject();
    EXPECT_EQ(copy.name(), "Lamp");
    EXPECT_NEAR(copy.transform().position().x, 4.0f, 1e-5f);
    // The copy keeps the 90 degrees it was placed with, because its spinner turns the bulb and not
    // the lamp itself.
    EXPECT_NEAR(copy.transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(spinners[3]->_Pivot, copy.transform().Find("Bulb")) << "the copy turns its own bulb";
    const ExampleRenderer& floor = *s.Find("Floor")->GetComponent<ExampleRenderer>();
    EXPECT_EQ(floor._Mesh->bounds().size(), (core::Vec3{1, 0.1f, 1}));
}

}  // namespace
