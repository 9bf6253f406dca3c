/*
 * Fixes the order in which the engine runs component callbacks over loading, frames, activation,
 * destruction and failure. Recorder components append their names and callbacks to the shared list
 * behind Events(); a test drives frames through FrameDriver, then compares what has piled up with
 * the expected sequence. The later tests use a component that throws, to check that the failure
 * stays with that component and is reported through the log and the notice.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Recorder.h"
#include "core/Log.h"
#include "core/Notice.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

using engine_test::EarlyRecorder;
using engine_test::Events;
using engine_test::Recorder;
using Strings = std::vector<std::string>;

namespace {

class LifeCycle : public ::testing::Test {
protected:
    // The event list outlives a single test, so leftovers would show up in the first comparison.
    void SetUp() override { Events().clear(); }

    // Root (A) with one child (B).
    void LoadSmallScene() {
        driver.runtime.LoadScene("small", [this](engine::Scene& s) {
            root = &s.CreateObject("Root");
            a = &root->AddComponent<Recorder>("A");
            child = &s.CreateObject("Child", root);
            b = &child->AddComponent<Recorder>("B");
        });
    }
    // Empties the list as it reads it, so each comparison covers just the events since the
    // previous call.
    Strings Take() {
        Strings e = Events();
        Events().clear();
        return e;
    }

    testing_support::FrameDriver driver;
    // These point into the loaded scene and do not own anything; they go stale once their object
    // is destroyed or another scene is loaded.
    engine::GameObject* root = nullptr;
    engine::GameObject* child = nullptr;
    Recorder* a = nullptr;
    Recorder* b = nullptr;
};

TEST_F(LifeCycle, FramesRunTheStepsInOrder) {
    LoadSmallScene();
    // Each object gets Awake and OnEnable together before its child gets either. Start waits for
    // the first frame.
    EXPECT_EQ(Take(), (Strings{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));

    driver.Frame();  // the first frame has no delta: no fixed step
    EXPECT_EQ(Take(), (Strings{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));

    driver.Frame(0.02);  // exactly one fixed step
    EXPECT_EQ(Take(),
              (Strings{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifeCycle, DeactivatingAParentDisablesTheSubtreeAndKeepsChildFlags) {
    LoadSmallScene();
    driver.Frame();
    Take();
    root->SetActive(false);
    EXPECT_EQ(Take(), (Strings{"A.OnDisable", "B.OnDisable"}));
    // The child's own flag and its effective state differ: the flag stays set while the inactive
    // parent switches the subtree off. That is why reactivating the root alone brings B back.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    driver.Frame();
    EXPECT_TRUE(Take().empty());
    root->SetActive(false);  // same value: nothing
    root->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"A.OnEnable", "B.OnEnable"}));  // no second Awake or Start
    driver.Frame(0.001);                                       // too short for a fixed step
    EXPECT_EQ(Take(), (Strings{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifeCycle, ObjectMadeInUpdateStartsBeforeLateUpdateOfThatFrame) {
    LoadSmallScene();
    driver.Frame();
    Take();
    // The hook clears itself, so just one object is made. Awake and OnEnable of C run during
    // AddComponent, in the middle of A's Update and so ahead of B's. C starts after the Updates,
    // gets no Update in this frame, but joins its LateUpdate.
    a->onUpdate = [](Recorder& self) {
        self.onUpdate = nullptr;
        engine::GameObject& made = self.gameObject().scene().CreateObject("Made");
        made.AddComponent<Recorder>("C");
    };
    driver.Frame();
    EXPECT_EQ(Take(), (Strings{"A.Update", "C.Awake", "C.OnEnable", "B.Update", "C.Start", "A.LateUpdate",
                               "B.LateUpdate", "C.LateUpdate"}));
}

TEST_F(LifeCycle, InactiveObjectIsAwakenedOnFirstActivation) {
    driver.runtime.LoadScene("s", [](engine::Scene& s) { s.CreateObject("Root").AddComponent<Recorder>("A"); });
    driver.Frame();
    Take();
    engine::Scene& scene = driver.runtime.scene();
    Recorder* late = nullptr;
    // An inactive object added now is awakened only when first activated.
    engine::GameObject& hidden = scene.CreateObject("Hidden");
    // Has to come before AddComponent: on an active object Awake and OnEnable would run at once,
    // as they do for an object made during Update.
    hidden.SetActive(false);
    late = &hidden.AddComponent<Recorder>("H");
    EXPECT_TRUE(Take().empty());
    hidden.SetActive(true);
    EXPECT_EQ(Take(), (Strings{"H.Awake", "H.OnEnable"}));
    (void)late;
    driver.Frame();
    EXPECT_EQ(Take(), (Strings{"H.Start", "A.Update", "H.Update", "A.LateUpdate", "H.LateUpdate"}));
}

TEST_F(LifeCycle, ExecutionOrderComesBeforeHierarchyOrder) {
    driver.runtime.LoadScene("s", [](engine::Scene& s) {
        s.CreateObject("First").AddComponent<Recorder>("A");
        s.CreateObject("Second").AddComponent<EarlyRecorder>();
    });
    // The second object wakes and updates first although it was created last. Start still comes
    // ahead of all Updates, so A.Start precedes Early.Update.
    EXPECT_EQ(Take(), (Strings{"Early.Awake", "A.Awake", "A.OnEnable"}));
    driver.Frame();
    EXPECT_EQ(Take(), (Strings{"A.Start", "Early.Update", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifeCycle, DisabledComponentIsAwakenedButNotStartedUntilEnabled) {
    driver.runtime.LoadScene("s", [this](engine::Scene& s) {
        a = &s.CreateObject("Root").AddComponent<Recorder>("A");
        // Awake has not run yet inside the load callback, so the component is already off when its
        // turn comes. Awake needs only an active object; OnEnable and Start also need the
        // component enabled.
        a->SetEnabled(false);
    });
    EXPECT_EQ(Take(), (Strings{"A.Awake"}));
    driver.Frame();
    EXPECT_TRUE(Take().empty());
    a->SetEnabled(true);
    EXPECT_EQ(Take(), (Strings{"A.OnEnable"}));
    driver.Frame();
    EXPECT_EQ(Take(), (Strings{"A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifeCycle, DestructionIsDeferredToTheEndOfTheFrameAndSceneReplaceDestroysAll) {
    LoadSmallScene();
    driver.Frame();
    Take();
    a->onUpdate = [this](Recorder& self) {
        self.onUpdate = nullptr;
        self.gameObject().scene().Destroy(*child);
    };
    driver.Frame();
    // The child is marked for destruction during A's Update but still gets its own Update and
    // LateUpdate; OnDisable and OnDestroy follow after the last LateUpdate.
    EXPECT_EQ(Take(), (Strings{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "B.OnDisable", "B.OnDestroy"}));
    EXPECT_EQ(root->transform().childCount(), 0);

    // A null builder loads an empty scene. Only A is reported, as B went with the child earlier,
    // and root and a must not be used from here on.
    driver.runtime.LoadScene("next", nullptr);
    EXPECT_EQ(Take(), (Strings{"A.OnDisable", "A.OnDestroy"}));
}

// Counts the call before throwing, so the counter shows how often Update was attempted, not how
// often it finished.
class Thrower : public engine::Component {
public:
    void Update() {
        ++updates;
        throw std::runtime_error("boom");
    }
    void OnDisable() { ++disables; }
    int updates = 0;
    int disables = 0;
};

TEST_F(LifeCycle, ExceptionInACallbackDisablesOnlyThatComponent) {
    testing_support::LogCapture capture;
    Thrower* thrower = nullptr;
    driver.runtime.LoadScene("s", [&](engine::Scene& s) {
        engine::GameObject& r = s.CreateObject("Root");
        engine::GameObject& c = s.CreateObject("Child", &r);
        thrower = &c.AddComponent<Thrower>();
        b = &c.AddComponent<Recorder>("B");
    });
    Take();
    // The first frame throws and switches the component off with a single OnDisable, so the other
    // two frames skip it. B sits on the same object and still updates in all three.
    driver.Frames(3);
    EXPECT_EQ(thrower->updates, 1);
    EXPECT_EQ(thrower->disables, 1);
    EXPECT_FALSE(thrower->enabled());
    // The line gives the object's path from the root, the component type, the callback and the
    // exception's text.
    EXPECT_EQ(capture.Count(core::LogLevel::Error, "Root/Child (Thrower) Update: boom"), 1);
    int bUpdates = 0;
    for (const auto& e : Events()) bUpdates += e == "B.Update";
    EXPECT_EQ(bUpdates, 3);
}

// The round director switches the log off for good; a component that failed and is off now
// is still told, on standard error and on screen.
TEST_F(LifeCycle, ExceptionLineSurvivesTheMutedLog) {
    testing_support::LogCapture capture;
    core::Log::SetEnabled(false);
    driver.runtime.LoadScene("s", [](engine::Scene& s) { s.CreateObject("Root").AddComponent<Thrower>(); });
    driver.Frame();
    core::Log::SetEnabled(true);
    // The switch went off before the scene was loaded, so this line got through while the log was
    // muted.
    EXPECT_EQ(capture.Count(core::LogLevel::Error, "(Thrower)"), 1);
    EXPECT_EQ(core::Notice::Text(), "Root (Thrower) Update: boom");
}

// A notice from before the runtime (a data folder that cannot be made) shows while it runs;
// one left by a runtime that is gone does not show in the next one of the same process.
TEST(Notice, LastsWhileTheRuntimeRunsAndEndsWithIt) {
    testing_support::LogCapture capture;
    core::Notice::Post("Data directory cannot be made");
    {
        // The inner scope ends this runtime before the next one is built, which is what takes its
        // last notice away.
        testing_support::FrameDriver first;
        first.runtime.LoadScene("s", [](engine::Scene& s) { s.CreateObject("Root"); });
        first.Frame();
        EXPECT_EQ(core::Notice::Text(), "Data directory cannot be made");
        first.runtime.LoadScene("t", [](engine::Scene& s) { s.CreateObject("Root").AddComponent<Thrower>(); });
        first.Frames(2);
        // The newer notice replaces the one posted before the runtime.
        EXPECT_EQ(core::Notice::Text(), "Root (Thrower) Update: boom");
    }
    testing_support::FrameDriver next;
    next.runtime.LoadScene("s", [](engine::Scene& s) { s.CreateObject("Root"); });
    next.Frame();
    EXPECT_EQ(core::Notice::Text(), "");
}

}  // namespace

namespace {

// Reads the first child's state at the moment its own OnEnable runs, so its object needs a child
// by then.
class ChildCounter : public engine::Component {
public:
    void OnEnable() { activeChildren = gameObject().transform().GetChild(0).gameObject().activeInHierarchy(); }
    bool activeChildren = false;
};

TEST(Activation, ParentOnEnableAlreadySeesItsChildrenActive) {
    testing_support::FrameDriver driver;
    ChildCounter* counter = nullptr;
    engine::GameObject* root = nullptr;
    driver.runtime.LoadScene("s", [&](engine::Scene& s) {
        root = &s.CreateObject("Root");
        // Switched off before the child and the component are added, so OnEnable waits for the
        // activation below, when the child exists. The whole subtree must count as active before
        // the first OnEnable runs.
        root->SetActive(false);
        s.CreateObject("Child", root);
        counter = &root->AddComponent<ChildCounter>();
    });
    root->SetActive(true);
    EXPECT_TRUE(counter->activeChildren);
}

}  // namespace
