/*
 * Plays small animator controllers, written as JSON in the test, against a scene and checks
 * states, animated values and events. Parameters set on the Animator trigger transitions, clips
 * write scale and alpha to the objects, and events call operations by name on components beside
 * the Animator, which count or store the calls. Time moves in steps of 0.05 s, so the expected
 * values can be worked out from the number of steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Time.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorControllerLoader.h"
#include "engine/animation/Crc32.h"
#include "engine/ui/Text.h"
#include "support/LogCapture.h"
#include "support/PresentationDriver.h"

namespace {

// Pop plays once and leaves at exit time 1, the end of the clip. Blink loops and can be entered
// from any state while its bool is set. Idle has no clip, so it writes nothing to the objects.
constexpr const char* kPopup = R"({
  "parameters": [ {"name": "Pump", "type": "trigger"}, {"name": "Blink", "type": "bool"} ],
  "clips": [
    {"name": "Pop", "length": 0.3,
     "tracks": [ {"path": "", "property": "scale", "keys": [ {"t": 0, "v": [1, 1, 1]}, {"t": 0.3, "v": [2, 2, 2]} ]},
                 {"path": "Label", "property": "alpha", "keys": [ {"t": 0, "v": 1}, {"t": 0.3, "v": 0} ]} ],
     "events": [ {"time": 0.3, "function": "OnAnimationComplete"} ]},
    {"name": "Blink", "length": 0.2, "loop": true,
     "tracks": [ {"path": "Label", "property": "alpha", "keys": [ {"t": 0, "v": 1}, {"t": 0.1, "v": 0}, {"t": 0.2, "v": 1} ]} ],
     "events": [ {"time": 0.1, "function": "OnBlink"} ]} ],
  "states": [ {"name": "Idle"}, {"name": "Pop", "clip": "Pop"}, {"name": "Blink", "clip": "Blink"} ],
  "defaultState": "Idle",
  "transitions": [
    {"from": "Idle", "to": "Pop", "conditions": [ {"parameter": "Pump"} ]},
    {"from": "Pop", "to": "Idle", "exitTime": 1},
    {"from": "*", "to": "Blink", "conditions": [ {"parameter": "Blink", "mode": "if"} ]},
    {"from": "Blink", "to": "Idle", "conditions": [ {"parameter": "Blink", "mode": "ifNot"} ]} ]
})";

// Counts the events it receives. The strings in Operations must equal the function names in the
// JSON, because events find their target through them.
class Receiver : public engine::Component {
public:
    void OnAnimationComplete() { ++completions; }
    void OnBlink() { ++blinks; }
    template <class V> static void Operations(V& v) {
        v("OnAnimationComplete", &Receiver::OnAnimationComplete);
        v("OnBlink", &Receiver::OnBlink);
    }
    int completions = 0;
    int blinks = 0;
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto controller = engine::ParseAnimatorController(kPopup, "popup.json");
        driver.runtime.LoadScene("anim", [&](engine::Scene& s) {
            engine::GameObject& popup = s.CreateObject("Popup");
            animator = &popup.AddComponent<engine::Animator>();
            // Label is created only after the controller is assigned, still inside the scene
            // callback, so the tracks that name it have their target before the first frame runs.
            animator->controller = controller;
            receiver = &popup.AddComponent<Receiver>();
            label = &s.CreateObject("Label", &popup).AddComponent<engine::Text>();
        });
        driver.Frame(kStep);  // the first frame has no delta
    }
    // The keys in the scale track are equal on all three axes, so x stands for the whole scale.
    float Scale() const { return animator->transform().localScale().x; }
    void Step(int frames = 1) { driver.Frames(frames, kStep); }

    static constexpr double kStep = 0.05;
    testing_support::PresentationDriver driver;
    engine::Animator* animator = nullptr;
    Receiver* receiver = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(AnimatorTest, ATriggerPlaysItsClipOnceAndTheEndEventFiresOnce) {
    animator->SetTrigger(engine::Animator::StringToHash("Pump"));
    Step(3);  // 0.15 s into the clip
    EXPECT_TRUE(animator->IsInState("Pop"));
    // The transition and the first advance happen in the same frame, so three steps put the clip
    // at 0.15 of 0.3 s. Halfway, scale is between 1 and 2 at 1.5, and alpha between 1 and 0 at
    // 0.5.
    EXPECT_NEAR(Scale(), 1.5f, 1e-4f);
    EXPECT_NEAR(label->color().a, 0.5f, 1e-4f);

    Step(2);  // 0.25 s
    EXPECT_EQ(receiver->completions, 0);
    Step(1);  // 0.30 s: the end
    EXPECT_EQ(receiver->completions, 1);
    EXPECT_NEAR(Scale(), 2.0f, 1e-4f);

    Step(20);  // back to idle once; the trigger was consumed, so no replay
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(receiver->completions, 1);
    EXPECT_NEAR(Scale(), 2.0f, 1e-4f);  // idle animates nothing: the end pose stays
}

TEST_F(AnimatorTest, ATriggerSetDuringItsClipWaitsForTheNextTransition) {
    animator->SetTrigger("Pump");
    Step(2);
    animator->SetTrigger("Pump");  // Pop has no transition on it: it stays set
    // 1.5 s is enough to finish the first play, return to Idle, use up the waiting trigger and
    // play the clip a second time.
    Step(30);
    EXPECT_EQ(receiver->completions, 2);
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, ABoolHoldsALoopingState) {
    animator->SetBool("Blink", true);
    Step(20);  // 1 s of a 0.2 s loop with its event at 0.1
    EXPECT_TRUE(animator->IsInState("Blink"));
    // One second holds five passes of the loop, with events at 0.1, 0.3, 0.5, 0.7 and 0.9 s.
    EXPECT_EQ(receiver->blinks, 5);
    // The state's time runs on across loops; it does not wrap back at the clip's length.
    EXPECT_NEAR(animator->GetCurrentStateInfo().time, 1.0f, 1e-4f);

    animator->SetBool("Blink", false);
    Step(1);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(receiver->blinks, 5);
}

TEST_F(AnimatorTest, ADisabledOrFrozenControllerDoesNotAdvance) {
    animator->SetTrigger("Pump");
    Step(2);
    const float scale = Scale();
    animator->SetEnabled(false);
    // 0.5 s would be more than the clip has left, so an Animator that still advanced would have
    // fired the end event.
    Step(10);
    EXPECT_EQ(Scale(), scale);
    EXPECT_EQ(receiver->completions, 0);

    // Enabling again starts the default state afresh, with parameters at their defaults.
    animator->SetEnabled(true);
    Step(10);
    EXPECT_TRUE(animator->IsInState("Idle"));
    // Idle writes no values, so the scale stays where the interrupted clip left it, at about 1.33.
    EXPECT_EQ(Scale(), scale);

    // Frozen game time: a transition is still taken, but its clip stands still.
    engine::Time::SetTimeScale(0.0f);
    animator->SetTrigger("Pump");
    Step(10);
    EXPECT_TRUE(animator->IsInState("Pop"));
    EXPECT_EQ(animator->GetCurrentStateInfo().time, 0.0f);
    // The clip is applied at time 0 even while frozen, so its first key pulls the scale back to 1.
    EXPECT_NEAR(Scale(), 1.0f, 1e-6f);
    engine::Time::SetTimeScale(1.0f);
    Step(8);
    // 0.4 s carries the clip past its end once. The play that was cut short by disabling added
    // nothing to the count.
    EXPECT_EQ(receiver->completions, 1);
}

TEST_F(AnimatorTest, AnEventWithoutReceiverDisablesTheAnimatorWithAClearError) {
    testing_support::LogCapture log;
    auto controller = engine::ParseAnimatorController(R"({
      "clips": [ {"name": "Hide", "length": 0.5, "events": [ {"time": 0.5, "function": "OnAnimationDone"} ]} ],
      "states": [ {"name": "Hide", "clip": "Hide"} ] })",
                                                      "hide.json");
    engine::Animator* a = nullptr;
    {
        // As a scene file builds it: fields first, awake at the end of the batch.
        engine::Scene::BuildBatch batch(driver.runtime.scene());
        engine::GameObject& o = driver.runtime.scene().CreateObject("Banner");
        // A receiver is present but offers no operation of the wanted name, so this covers a name
        // that does not match, not a missing component.
        o.AddComponent<Receiver>();
        a = &o.AddComponent<engine::Animator>();
        a->controller = controller;
    }
    EXPECT_FALSE(a->enabled());
    EXPECT_EQ(
        log.Count(core::LogLevel::Error,
                  "hide.json: clip 'Hide' event at 0.5 s: no component on Banner has an operation 'OnAnimationDone'"),
        1);
    Step(20);  // never advances, never crashes
    // The state is entered before the Animator is disabled, but its clip stays at 0 through the
    // second of frames.
    EXPECT_TRUE(a->IsInState("Hide"));
    EXPECT_EQ(a->GetCurrentStateInfo().time, 0.0f);
}

// Stores each value in order, so a test can check both what was passed and how often.
class Payer : public engine::Component {
public:
    void Pay(int sum) { paid.push_back(sum); }
    template <class V> static void Operations(V& v) { v("Pay", &Payer::Pay); }
    std::vector<int> paid;
};

TEST_F(AnimatorTest, AnEventPassesItsIntegerToAnOperationThatTakesOne) {
    auto controller = engine::ParseAnimatorController(R"({
      "clips": [ {"name": "Show", "length": 0.1, "events": [ {"time": 0, "function": "Pay", "intParameter": 100},
                                                            {"time": 0.1, "function": "Pay"} ]} ],
      "states": [ {"name": "Show", "clip": "Show"} ] })",
                                                      "show.json");
    engine::GameObject& o = driver.runtime.scene().CreateObject("Reward");
    Payer& payer = o.AddComponent<Payer>();
    o.AddComponent<engine::Animator>().controller = controller;
    Step(3);
    // The event at time 0 fires too, with its 100. The one at 0.1 s names no integer, so the
    // operation receives 0.
    EXPECT_EQ(payer.paid, (std::vector<int>{100, 0}));
    // A fractional intParameter is rejected on loading instead of being cut down to 1.
    EXPECT_THROW(engine::ParseAnimatorController(R"({"clips": [ {"name": "S", "length": 1, "events": [
                     {"time": 0, "function": "Pay", "intParameter": 1.5} ]} ], "states": [ {"name": "S", "clip": "S"} ] })",
                                                 "bad.json"),
                 std::exception);
}

TEST(AnimatorHash, ParameterIdsAreTheCrc32OfTheName) {
    EXPECT_EQ(engine::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(engine::Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    EXPECT_EQ(engine::Crc32(""), 0u);
    // The hash uses the top bit, so as an int it is negative (-873187034). Ids must be compared as
    // they are, without assuming they are positive.
    EXPECT_EQ(engine::Animator::StringToHash("123456789"), static_cast<int>(0xCBF43926u));
    EXPECT_NE(engine::Animator::StringToHash("BlinkSoft"), engine::Animator::StringToHash("BlinkHard"));
}

}  // namespace
