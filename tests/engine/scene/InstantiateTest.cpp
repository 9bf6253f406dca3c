// Template copies: references remapped inside the copy, kept outside it, life cycle, placement.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace {

using scene_test::Everything;
using scene_test::Linker;
using scene_test::Target;

// Loads a scene with three roles: Holder refers to a template, Spawner refers to itself, to its
// child and to an outside object, and Elsewhere is that outside object. One frame has run before
// each test body starts, so the scene's own objects are already awake.
class Copies : public ::testing::Test {
protected:
    void SetUp() override {
        scene_test::RegisterTestComponents();
        const auto file = assets.Write("scenes/Copies.json", R"({"name": "Copies", "objects": [
            {"name": "Holder", "components": [{"type": "Everything", "_Template": {"template": "templates/Crate"}}]},
            {"name": "Spawner", "transform": {"position": [1, 0, 0]},
             "components": [{"type": "Linker", "_Self": "Spawner", "_Child": "Spawner/Part", "_Other": "Elsewhere"},
                            {"type": "Everything", "_Speed": 9}],
             "children": [{"name": "Part", "components": [{"type": "Target"}]}]},
            {"name": "Elsewhere", "transform": {"position": [0, 5, 0]}}
        ]})");
        prepared = engine::LoadSceneFile(driver.runtime, file, assets.root());
        driver.Frame();
    }
    engine::Scene& scene() { return driver.runtime.scene(); }
    // Dereferences the result unchecked, so the name must exist in the scene.
    engine::GameObject& Object(std::string_view name) { return *scene().Find(name, true); }

    scene_test::TempAssets assets;
    testing_support::FrameDriver driver;
    std::shared_ptr<engine::PreparedScene> prepared;
};

TEST_F(Copies, ReferencesInsideTheTemplatePointIntoTheCopyAndOthersStay) {
    // Holder and Spawner both carry an Everything, but just Holder's has a _Template. This relies
    // on Holder, listed first in the file, being the one found.
    const engine::GameObject& crate = *scene().FindObjectOfType<Everything>()->_Template;
    const Linker& original = *crate.GetComponent<Linker>();

    engine::GameObject& copy = engine::Instantiate(crate, {3, 0, 0}, core::Quat::Euler(0, 90, 0));
    const Linker& l = *copy.GetComponent<Linker>();
    engine::Transform& lid = copy.transform().GetChild(0);

    // The template lives in a scene of its own, so the copy has to be moved into the running one.
    EXPECT_EQ(&copy.scene(), &scene());
    EXPECT_EQ(l._Self, &copy);
    EXPECT_EQ(l._Child, &lid);
    EXPECT_NE(l._Child, original._Child);
    // A component reference is remapped like an object reference: it leads to the matching
    // component on the copied child.
    EXPECT_EQ(l._ChildTarget, lid.gameObject().GetComponent<Target>());
    ASSERT_EQ(l._Calls.size(), 1u);
    EXPECT_EQ(l._Calls[0].target, lid.gameObject().GetComponent<Target>());
    EXPECT_EQ(l._Calls[0].operation, "Hit");
    // Another template is outside the copied tree: the copy shares it.
    EXPECT_EQ(l._Other, original._Other);
    // Two null pointers would pass the comparison above, so this shows the reference was really
    // kept, and guards the name() call below.
    ASSERT_NE(l._Other, nullptr);
    EXPECT_EQ(l._Other->name(), "Marker");

    EXPECT_EQ(copy.name(), "Crate");
    EXPECT_EQ(copy.tag(), "2");
    EXPECT_EQ(copy.transform().position(), (core::Vec3{3, 0, 0}));
    EXPECT_NEAR(lid.position().y, 1.0f, 1e-6f);  // the child keeps its local pose
}

TEST_F(Copies, AwakeAndEnableRunInsideTheCallOnceWiredAndInactivePartsWait) {
    const engine::GameObject& crate = *scene().FindObjectOfType<Everything>()->_Template;
    engine::GameObject& copy = engine::Instantiate(crate, nullptr);
    Linker& root = *copy.GetComponent<Linker>();
    // Child 0 is the lid; child 1 is inactive in the template and has a Linker of its own, which
    // shows what happens to inactive parts.
    engine::GameObject& hidden = copy.transform().GetChild(1).gameObject();
    Linker& hiddenLinker = *hidden.GetComponent<Linker>();

    EXPECT_EQ(root.events, (std::vector<std::string>{"Awake", "OnEnable"}));
    EXPECT_EQ(root.childAtAwake, &copy.transform().GetChild(0)) << "fields are wired before Awake";
    EXPECT_FALSE(hidden.activeSelf()) << "each object keeps its own active flag";
    EXPECT_TRUE(hiddenLinker.events.empty());
    EXPECT_TRUE(crate.GetComponent<Linker>()->events.empty()) << "the template itself never wakes";

    // Start is not part of Instantiate; it waits for the next frame.
    driver.Frame();
    EXPECT_EQ(root.events.back(), "Start");
    // Activating the object gives it the Awake and OnEnable it missed, inside this call.
    hidden.SetActive(true);
    EXPECT_EQ(hiddenLinker.events, (std::vector<std::string>{"Awake", "OnEnable"}));
}

TEST_F(Copies, SceneObjectCopyKeepsOutsideReferencesAndOnlyEditorSetState) {
    engine::GameObject& spawner = Object("Spawner");
    // Differs from the constructed 0, so the check below can tell a copied value from a fresh one.
    spawner.GetComponent<Everything>()->runtimeState = 5;
    engine::GameObject& holder = Object("Holder");

    engine::GameObject& copy = engine::Instantiate(spawner, &holder.transform());
    const Linker& l = *copy.GetComponent<Linker>();
    EXPECT_EQ(l._Self, &copy);
    EXPECT_EQ(l._Child, &copy.transform().GetChild(0));
    // Elsewhere is not under Spawner, so there is no counterpart in the copy and the original
    // pointer is kept.
    EXPECT_EQ(l._Other, &Object("Elsewhere"));
    EXPECT_EQ(copy.transform().parent(), &holder.transform());
    EXPECT_EQ(copy.transform().localPosition(), (core::Vec3{1, 0, 0})) << "under a parent the local pose is copied";
    const Everything& e = *copy.GetComponent<Everything>();
    EXPECT_FLOAT_EQ(e._Speed, 9.0f);
    EXPECT_EQ(e.runtimeState, 0) << "state outside the field list starts at its constructed value";

    // The component form hands back the copy's counterpart.
    Everything& again = engine::Instantiate(*spawner.GetComponent<Everything>(), {0, 0, 7}, core::Quat::Identity(),
                                            &holder.transform());
    EXPECT_NE(&again, spawner.GetComponent<Everything>());
    EXPECT_EQ(again.gameObject().transform().position(), (core::Vec3{0, 0, 7})) << "an explicit pose is the world pose";
}

// Nothing registers this class, so there is no field list or factory from which a copy could be
// made.
class Unregistered : public engine::Component {};

TEST_F(Copies, AnUnregisteredComponentIsLeftOutWithOneErrorLine) {
    engine::GameObject& spawner = Object("Spawner");
    spawner.AddComponent<Unregistered>();
    // Created before the first copy, so it sees the messages of both Instantiate calls.
    testing_support::LogCapture log;
    engine::GameObject& a = engine::Instantiate(spawner);
    engine::Instantiate(spawner);
    EXPECT_EQ(a.GetComponent<Unregistered>(), nullptr);
    EXPECT_NE(a.GetComponent<Linker>(), nullptr);
    // Two copies, one line: the error is given once for the class, not once per copy. The rest of
    // the object is still copied, as the Linker above shows.
    EXPECT_EQ(log.Count(core::LogLevel::Error, "Unregistered"), 1);
}

}  // namespace

namespace {

/// Makes its copies in Awake, as an object pool does while its scene loads.
class EagerPool : public engine::Component {
public:
    engine::GameObject* _Template = nullptr;
    int _Size = 3;
    template <class V> static void Fields(V& v) {
        v("_Template", &EagerPool::_Template);
        v("_Size", &EagerPool::_Size);
    }
    // _Template and _Size must be filled before Awake, in a loaded pool and in a copied one alike.
    // If the template has an EagerPool itself, its Awake runs inside this Instantiate call and the
    // loop nests.
    void Awake() {
        for (int i = 0; i < _Size; ++i) copies.push_back(&engine::Instantiate(*_Template, &transform()));
    }
    // Left out of Fields, so a copied pool starts with an empty list and holds just the copies it
    // made itself.
    std::vector<engine::GameObject*> copies;
};

TEST(CopiesDuringALoad, CopiesMadeInAwakeWakeInsideTheCallWhileTheSceneWakes) {
    scene_test::RegisterTestComponents();
    engine::ComponentRegistry::Register<EagerPool>();
    scene_test::TempAssets assets;
    // A pool of pools: the copies' own Awake copies again, inside the outer copy's call.
    assets.Write("templates/Nest.json", R"({"name": "Nest", "components": [
        {"type": "EagerPool", "_Template": {"template": "templates/Crate"}, "_Size": 30}]})");
    const auto file = assets.Write("scenes/Pool.json", R"({"objects": [
        {"name": "Before", "components": [{"type": "Linker"}]},
        {"name": "Pool", "components": [{"type": "EagerPool", "_Template": {"template": "templates/Nest"}, "_Size": 4}]},
        {"name": "After", "components": [{"type": "Linker"}]}
    ]})");
    testing_support::FrameDriver driver;
    const auto prepared = engine::LoadSceneFile(driver.runtime, file, assets.root());
    // Five pools exist by now, the placed one and its four copies; the size of 4 below confirms
    // that the outer one was found, since the inner ones hold 30.
    const EagerPool& pool = *driver.runtime.scene().FindObjectOfType<EagerPool>();
    ASSERT_EQ(pool.copies.size(), 4u);
    for (engine::GameObject* nest : pool.copies) {
        const EagerPool& inner = *nest->GetComponent<EagerPool>();
        ASSERT_EQ(inner.copies.size(), 30u);
        for (engine::GameObject* c : inner.copies) {
            // Each of the 4 x 30 = 120 crates has woken exactly once. No frame has run, so Start
            // is not in the list.
            EXPECT_EQ(c->GetComponent<Linker>()->events, (std::vector<std::string>{"Awake", "OnEnable"}));
        }
    }
    // After follows Pool in the file, so it wakes once the 120 crates have been added. The exact
    // list shows it was neither skipped nor woken twice.
    EXPECT_EQ(driver.runtime.scene().Find("After")->GetComponent<Linker>()->events,
              (std::vector<std::string>{"Awake", "OnEnable"}));
}

}  // namespace
