/*
 * Checks component lookup by type and operation lookup by name. The fixture builds a small tree
 * with one inactive branch, and its tests query that tree from different objects, replace it with
 * another scene, or query a second scene after unloading it. The last test goes without the
 * fixture: its component publishes member functions under strings, calls are made through those
 * strings, and the outcome is read from the component's fields and the captured log.
 */
#include <gtest/gtest.h>

#include "engine/Instance.h"
#include "engine/PersistentCall.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace {

class Collidish : public engine::Component {};
// Deriving from Collidish lets one query for the base match both types, while a query for
// BoxCollidish must pass over a plain Collidish.
class BoxCollidish : public Collidish {};
class Other : public engine::Component {};

class Queries : public ::testing::Test {
protected:
    // Root
    //  ├─ Hidden (inactive) : BoxCollidish
    //  └─ Shown : BoxCollidish, Collidish
    void SetUp() override {
        driver.runtime.LoadScene("s", [this](engine::Scene& s) {
            root = &s.CreateObject("Root");
            // Creation order matters: Hidden comes before Shown, so a search that includes
            // inactive objects meets hiddenBox first. On Shown, the box is added before the base
            // for the same reason.
            hidden = &s.CreateObject("Hidden", root);
            hiddenBox = &hidden->AddComponent<BoxCollidish>();
            hidden->SetActive(false);
            shown = &s.CreateObject("Shown", root);
            shownBox = &shown->AddComponent<BoxCollidish>();
            shownBase = &shown->AddComponent<Collidish>();
        });
    }
    testing_support::FrameDriver driver;
    engine::GameObject *root = nullptr, *hidden = nullptr, *shown = nullptr;
    BoxCollidish *hiddenBox = nullptr, *shownBox = nullptr;
    Collidish* shownBase = nullptr;
};

TEST_F(Queries, DerivedClassesMatchInHierarchyOrderSkippingInactiveUnlessAsked) {
    EXPECT_EQ(root->GetComponentInChildren<Collidish>(), shownBox);
    EXPECT_EQ(root->GetComponentInChildren<Collidish>(true), hiddenBox);
    std::vector<Collidish*> all;
    root->GetComponentsInChildren<Collidish>(all);
    EXPECT_EQ(all, (std::vector<Collidish*>{shownBox, shownBase}));
    // The search upwards starts at the object itself, so Shown's own box answers before Root is
    // looked at.
    EXPECT_EQ(shown->GetComponentInParent<Collidish>(), shownBox);
    EXPECT_EQ(root->GetComponent<Collidish>(), nullptr);
    EXPECT_EQ(driver.runtime.scene().FindObjectOfType<BoxCollidish>(), shownBox);
    EXPECT_EQ(driver.runtime.scene().FindObjectOfType<BoxCollidish>(true), hiddenBox);
    EXPECT_EQ(driver.runtime.scene().FindObjectOfType<Other>(), nullptr);
    // The object itself is always checked, whatever its state.
    EXPECT_EQ(hidden->GetComponentInChildren<BoxCollidish>(), hiddenBox);
}

TEST_F(Queries, InstanceCacheIsDroppedWhenTheSceneIsReplaced) {
    EXPECT_EQ(engine::Instance<BoxCollidish>::Get(), shownBox);
    BoxCollidish* next = nullptr;
    driver.runtime.LoadScene("next",
                             [&](engine::Scene& s) { next = &s.CreateObject("N").AddComponent<BoxCollidish>(); });
    // The first Get answered from the fixture's scene; once that scene is replaced, handing out
    // the same pointer again would refer to a component of the old scene.
    EXPECT_EQ(engine::Instance<BoxCollidish>::Get(), next);
}

TEST_F(Queries, QueryOnADestroyedSceneIsAClearError) {
    engine::Scene standalone(driver.runtime, "old");
    standalone.CreateObject("X").AddComponent<Other>();
    // Unload ends the scene but not the C++ object, so the calls below can still be made on it and
    // must throw.
    standalone.Unload();
    EXPECT_TRUE(standalone.destroyed());
    try {
        standalone.FindObjectOfType<Other>();
        FAIL() << "expected an error";
    } catch (const engine::SceneDestroyedError& e) {
        EXPECT_NE(std::string(e.what()).find("scene 'old' was destroyed"), std::string::npos);
    }
    EXPECT_THROW(standalone.CreateObject("Y"), engine::SceneDestroyedError);
}

}  // namespace

namespace {

class Pressable : public engine::Component {
public:
    void OnPressed() { ++presses; }
    void OnToggled(bool on) { last = on; }
    // Hands each name and member pointer to the visitor. The string is what a call is matched
    // against, so renaming one breaks the calls that use it.
    template <class V> static void Operations(V& v) {
        v("OnPressed", &Pressable::OnPressed);
        v("OnToggled", &Pressable::OnToggled);
    }
    int presses = 0;
    bool last = false;
};

TEST(PersistentCalls, InvokeOperationsByNameAndReportUnknownOnes) {
    testing_support::FrameDriver driver;
    testing_support::LogCapture capture;
    Pressable* p = nullptr;
    driver.runtime.LoadScene("s", [&](engine::Scene& s) { p = &s.CreateObject("Button").AddComponent<Pressable>(); });
    // Both calls get the same argument: OnPressed takes none and still runs, OnToggled receives
    // true.
    engine::InvokeAll({{p, "OnPressed"}, {p, "OnToggled"}}, true);
    // An unknown name is logged, not thrown, and leaves presses at 1.
    engine::PersistentCall{p, "Missing"}.Invoke();
    EXPECT_EQ(p->presses, 1);
    EXPECT_TRUE(p->last);
    EXPECT_EQ(capture.Count(core::LogLevel::Error, "Button (Pressable) has no operation 'Missing'"), 1);
}

}  // namespace
