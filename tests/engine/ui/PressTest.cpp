#include <gtest/gtest.h>

#include <vector>

#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "support/PresentationDriver.h"

namespace {

/// A tap-anywhere handler, like the intro overlay.
class TapCounter : public engine::Component, public engine::PointerDownHandler {
public:
    void OnPointerDown(const engine::PointerEvent& e) override {
        ++taps;
        last = e;
    }
    int taps = 0;
    engine::PointerEvent last;
};

/// The target of scene bindings.
class Receiver : public engine::Component {
public:
    void OnClick() { ++clicks; }
    void OnValue(bool v) { values.push_back(v); }
    template <class V> static void Operations(V& v) {
        v("OnClick", &Receiver::OnClick);
        v("OnValue", &Receiver::OnValue);
    }
    int clicks = 0;
    std::vector<bool> values;
};

/// Canvas (1080 x 1920 reference, centre at the screen's centre):
///   Intro      full screen, TapCounter          <- bottom
///     Logo     200 x 200 at the centre, no handler of its own
///   Panel      600 x 600 at (0, -600), no handler
///     Button   200 x 100 at the panel's centre, Button -> Receiver.OnClick
///       Label  text over the button (not a raycast target)
///   Switch     100 x 100 at (400, 800), Toggle -> Receiver.OnValue, check mark child
///   Decor      full screen, raycastTarget off
///   Popup      full screen, inactive                <- top
class PressTest : public ::testing::Test {
protected:
    engine::GameObject& Element(engine::Scene& s, const char* name, engine::GameObject& parent, core::Vec2 at,
                                core::Vec2 size) {
        engine::GameObject& o = s.CreateObject(name, &parent);
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(at);
        return o;
    }

    void SetUp() override {
        driver.runtime.LoadScene("press", [this](engine::Scene& s) {
            engine::GameObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            receiver = &canvas.AddComponent<Receiver>();

            engine::GameObject& intro = Element(s, "Intro", canvas, {0, 0}, {1080, 1920});
            intro.AddComponent<engine::Image>();
            intro.AddComponent<engine::PointerDownTrigger>().onPointerDown = {{receiver, "OnClick"}};
            introTaps = &intro.AddComponent<TapCounter>();
            Element(s, "Logo", intro, {0, 0}, {200, 200}).AddComponent<engine::Image>();

            engine::GameObject& panel = Element(s, "Panel", canvas, {0, -600}, {600, 600});
            panel.AddComponent<engine::Image>();
            engine::GameObject& buttonObject = Element(s, "Button", panel, {0, 0}, {200, 100});
            buttonObject.AddComponent<engine::Image>();
            this->button = &buttonObject.AddComponent<engine::Button>();
            this->button->onClick = {{receiver, "OnClick"}};
            Element(s, "Label", buttonObject, {0, 0}, {400, 400}).AddComponent<engine::Text>().SetText("Next");

            engine::GameObject& sw = Element(s, "Switch", canvas, {400, 800}, {100, 100});
            sw.AddComponent<engine::Image>();
            toggle = &sw.AddComponent<engine::Toggle>();
            check = &Element(s, "Check", sw, {0, 0}, {50, 50}).AddComponent<engine::Image>();
            check->raycastTarget = false;
            toggle->graphic = check;
            toggle->onValueChanged = {{receiver, "OnValue"}};

            Element(s, "Decor", canvas, {0, 0}, {1080, 1920}).AddComponent<engine::Image>().raycastTarget = false;
            engine::GameObject& popup = Element(s, "Popup", canvas, {0, 0}, {1080, 1920});
            popup.AddComponent<engine::Image>();
            popup.AddComponent<TapCounter>();
            popup.SetActive(false);
        });
        driver.Frame();
    }

    void Tap(core::Vec2 at) {
        driver.input.Tap(0, at);
        driver.Frames(2);
    }

    testing_support::PresentationDriver driver;
    Receiver* receiver = nullptr;
    TapCounter* introTaps = nullptr;
    engine::Button* button = nullptr;
    engine::Toggle* toggle = nullptr;
    engine::Image* check = nullptr;
};

TEST_F(PressTest, APressReachesOnlyTheTopElementsNearestHandlerAlsoWhileFrozen) {
    engine::Time::SetTimeScale(0.0f);
    driver.Frames(3);

    Tap({540, 360});  // the button (its label above it catches nothing)
    EXPECT_EQ(receiver->clicks, 1);
    EXPECT_EQ(introTaps->taps, 0);

    Tap({540 + 250, 360});  // the panel beside the button: it has no handler, the intro below gets nothing
    EXPECT_EQ(receiver->clicks, 1);
    EXPECT_EQ(introTaps->taps, 0);

    Tap({540, 960});  // the logo: bubbles to the intro, whose first handler takes it
    EXPECT_EQ(introTaps->taps, 0);
    EXPECT_EQ(receiver->clicks, 2);  // the PointerDownTrigger comes before the TapCounter

    introTaps->gameObject().GetComponent<engine::PointerDownTrigger>()->SetEnabled(false);
    Tap({100, 1800});  // bare intro: the next enabled handler on it
    EXPECT_EQ(introTaps->taps, 1);
    EXPECT_EQ(introTaps->last.hit, &introTaps->gameObject());
    EXPECT_EQ(introTaps->last.pointerId, 0);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(engine::Time::time(), 0.0f);
}

TEST_F(PressTest, TheMouseButtonPressesToo) {
    driver.input.MouseDown(0, {540, 360});
    driver.Frame();
    EXPECT_EQ(receiver->clicks, 1);
    driver.Frame();  // held: no second press
    driver.input.MouseUp(0, {540, 360});
    driver.Frame();
    EXPECT_EQ(receiver->clicks, 1);
}

TEST_F(PressTest, ActiveFlagsDecideWhatIsOnTop) {
    driver.runtime.scene().Find("Popup", true)->SetActive(true);
    auto* popupTaps = driver.runtime.scene().Find("Popup")->GetComponent<TapCounter>();
    Tap({540, 360});
    EXPECT_EQ(popupTaps->taps, 1);
    EXPECT_EQ(receiver->clicks, 0);

    popupTaps->gameObject().SetActive(false);
    button->interactable = false;  // takes the press, does nothing
    Tap({540, 360});
    EXPECT_EQ(receiver->clicks, 0);
    EXPECT_EQ(introTaps->taps, 0);
}

TEST_F(PressTest, AHigherCanvasCoversALowerOneWhateverTheHierarchy) {
    engine::Scene& s = driver.runtime.scene();
    engine::GameObject& overlay = s.CreateObject("Overlay");
    overlay.AddComponent<engine::Canvas>().sortingOrder = -1;
    engine::GameObject& shade = Element(s, "Shade", overlay, {0, 0}, {1080, 1920});
    shade.AddComponent<engine::Image>();
    auto& shadeTaps = shade.AddComponent<TapCounter>();
    Tap({540, 360});
    EXPECT_EQ(receiver->clicks, 1);  // sorting -1: below the first canvas
    overlay.GetComponent<engine::Canvas>()->sortingOrder = 1;
    Tap({540, 360});
    EXPECT_EQ(shadeTaps.taps, 1);
    EXPECT_EQ(receiver->clicks, 1);
}

TEST_F(PressTest, ATogglePressFlipsItAndReportsEachChange) {
    EXPECT_FALSE(check->enabled());
    Tap({540 + 400, 960 + 800});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    Tap({540 + 400, 960 + 800});
    toggle->SetIsOn(false);  // no change: no call
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(receiver->values, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(check->enabled());
}

}  // namespace
