#include <gtest/gtest.h>

#include <string>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/PresentationDriver.h"

namespace {

using core::Vec2;

void ExpectNear(Vec2 a, Vec2 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}
Vec2 WorldXY(const engine::Component& c) {
    const core::Vec3 p = c.transform().position();
    return {p.x, p.y};
}

/// A screen canvas with a top-right badge (anchored 20 left and 30 down of the corner), a
/// centred panel 400 x 200 and a bar stretched along the panel's bottom edge.
class CanvasTest : public ::testing::Test {
protected:
    void Load() {
        driver.runtime.LoadScene("ui", [this](engine::Scene& s) {
            engine::GameObject& root = s.CreateObject("Canvas");
            canvas = &root.AddComponent<engine::Canvas>();
            root.AddComponent<engine::RectTransform>();

            badge = &s.CreateObject("Badge", &root).AddComponent<engine::RectTransform>();
            badge->SetAnchorMin({1, 1});
            badge->SetAnchorMax({1, 1});
            badge->SetPivot({1, 1});
            badge->SetSizeDelta({80, 40});
            badge->SetAnchoredPosition({-20, -30});

            panel = &s.CreateObject("Panel", &root).AddComponent<engine::RectTransform>();
            panel->SetSizeDelta({400, 200});
            panel->SetAnchoredPosition({100, 50});

            bar = &s.CreateObject("Bar", &panel->gameObject()).AddComponent<engine::RectTransform>();
            bar->SetAnchorMin({0, 0});
            bar->SetAnchorMax({1, 0});
            bar->SetPivot({0.5f, 0});
            bar->SetSizeDelta({-20, 10});  // 10 narrower than the panel on each side
        });
    }

    testing_support::PresentationDriver driver;
    engine::Canvas* canvas = nullptr;
    engine::RectTransform* badge = nullptr;
    engine::RectTransform* panel = nullptr;
    engine::RectTransform* bar = nullptr;
};

struct ScreenCase {
    const char* name;
    int width;
    int height;
    float scale;
    Vec2 badgeCorner;  // the badge's pivot (its top-right corner), in pixels
    Vec2 panelCentre;
};

class CanvasScreens : public CanvasTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CanvasScreens, AnchoredLayoutScalesWithTheScreenHeight) {
    const ScreenCase& c = GetParam();
    Load();
    engine::Screen::SetResolution(c.width, c.height);
    driver.Frame();

    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
    ExpectNear(WorldXY(*badge), c.badgeCorner);
    ExpectNear(WorldXY(*panel), c.panelCentre);
    // Reference units stay put whatever the screen.
    ExpectNear(badge->anchoredPosition(), {-20, -30});
    ExpectNear(panel->anchoredPosition(), {100, 50});
    EXPECT_FLOAT_EQ(bar->size().x, 380.0f);
    const auto corners = bar->GetWorldCorners();
    EXPECT_NEAR(corners[0].y, c.panelCentre.y - 100.0f * c.scale, 1e-3f);  // on the panel's bottom edge
    EXPECT_NEAR(corners[2].x - corners[0].x, 380.0f * c.scale, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScreens,
                         ::testing::Values(ScreenCase{"Reference", 1080, 1920, 1.0f, {1060, 1890}, {640, 1010}},
                                           ScreenCase{"HalfSize", 540, 960, 0.5f, {530, 945}, {320, 505}},
                                           ScreenCase{"WiderPhone", 1440, 1920, 1.0f, {1420, 1890}, {820, 1010}},
                                           ScreenCase{"Tablet",
                                                      1536,
                                                      2048,
                                                      2048.0f / 1920.0f,
                                                      {1536 - 20 * 2048.0f / 1920.0f, 2048 - 30 * 2048.0f / 1920.0f},
                                                      {768 + 100 * 2048.0f / 1920.0f, 1024 + 50 * 2048.0f / 1920.0f}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CanvasTest, ResizingKeepsAnchoredPositionsSetInPixels) {
    Load();
    driver.Frame();
    // Game code places elements by world position in pixels; the anchored position follows.
    badge->transform().SetPosition({1000, 1800, 0});
    ExpectNear(badge->anchoredPosition(), {-80, -120});
    engine::Screen::SetResolution(540, 960);
    driver.Frame();
    ExpectNear(badge->anchoredPosition(), {-80, -120});
    ExpectNear(WorldXY(*badge), {540 - 40, 960 - 60});
}

// A canvas below another one belongs to it and is never fitted on its own; taken out to the
// root it is a screen canvas of its own and the next resize fits it.
TEST_F(CanvasTest, ANestedCanvasIsFittedOnlyOnceItIsARootCanvas) {
    Load();
    driver.Frame();
    engine::GameObject& innerObject = driver.runtime.scene().CreateObject("Inner", &panel->gameObject());
    engine::Canvas& inner = innerObject.AddComponent<engine::Canvas>();
    EXPECT_FALSE(inner.isRootCanvas());
    engine::Screen::SetResolution(540, 960);
    driver.Frame();
    EXPECT_TRUE(canvas->fitsScreen());
    EXPECT_FALSE(inner.fitsScreen());

    innerObject.transform().SetParent(nullptr);
    EXPECT_TRUE(inner.isRootCanvas());
    engine::Screen::SetResolution(1080, 1920);
    driver.Frame();
    EXPECT_TRUE(inner.fitsScreen());
    ExpectNear(WorldXY(inner), {540, 960});  // a root canvas sits at the screen's centre
}

TEST_F(CanvasTest, ReparentingKeepsTheAnchoredPositionUnlessWorldIsKept) {
    Load();
    driver.Frame();
    engine::RectTransform& item = driver.runtime.scene().CreateObject("Item").AddComponent<engine::RectTransform>();
    item.SetAnchoredPosition({5, 6});
    item.transform().SetParent(&panel->transform(), false);
    ExpectNear(item.anchoredPosition(), {5, 6});
    ExpectNear(WorldXY(item), {640 + 5, 1010 + 6});

    const Vec2 before = WorldXY(item);
    item.transform().SetParent(&badge->transform(), true);
    ExpectNear(WorldXY(item), before);
    ExpectNear(item.anchoredPosition(), before - (WorldXY(*badge) + Vec2{-40, -20}));  // from the badge's centre
}

TEST(ImageFill, FillAmountIsClampedToZeroToOne) {
    engine::Image image;
    const std::pair<float, float> cases[] = {{-0.2f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {430.0f / 170.0f, 1.0f}};
    for (const auto& [set, shown] : cases) {
        image.SetFillAmount(set);
        EXPECT_EQ(image.fillAmount(), shown) << set;
    }
}

}  // namespace
