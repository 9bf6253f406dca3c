/*
 * Checks how a bot is labelled during a round: its cleaned-up country name, the flag and nickname
 * on its badge, and the screen arrow that shows while it is out of view. The fixture loads one
 * player and one bot, runs a frame for start-up, then fixes the map's heading and prepares the
 * bot, so the scene tests read finished labels. The KeepClear table needs no scene, as it calls a
 * static function with plain rectangles.
 */
#include <gtest/gtest.h>

#include "characters/FollowingArrow.h"
#include "characters/Nationalism.h"
#include "characters/PlayerInfoPicker.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "round/GameManager.h"
#include "round/Preferences.h"
#include "support/CharacterFactory.h"
#include "support/GameFixture.h"

namespace {

// A first character without an upper case passes through, and the next letter is not raised in its
// place: 9lives comes back as 9lives.
TEST(PlayerInfoPicker, CountryNamesKeepOnlyLettersWithTheFirstUpperCased) {
    EXPECT_EQ(arena::PlayerInfoPicker::ToUpperFirstLetter(""), "");
    EXPECT_EQ(arena::PlayerInfoPicker::ToUpperFirstLetter("france"), "France");
    EXPECT_EQ(arena::PlayerInfoPicker::ToUpperFirstLetter("9lives"), "9lives");
}

class Badge : public testing_support::GameFixture {
protected:
    void SetUp() override {
        Load([this](engine::Scene& s) {
            MakeMainCamera(s);
            s.CreateObject("Prefs").AddComponent<arena::Preferences>();
            auto& picker = s.CreateObject("Picker").AddComponent<arena::PlayerInfoPicker>();
            // One country in the list leaves one possible pick, so the flag and the country name
            // can be checked exactly.
            picker.countries.push_back(engine::MakeSprite(std::make_shared<engine::Texture>(), "united_kingdom"));
            player = &testing_support::MakeCharacter(s, "You", true);
            bot = &testing_support::MakeCharacter(s, "Rex", false);
            engine::GameObject& badge = bot->transform().GetChild(2).gameObject();
            // Flag must be created before Name: the tests find them as children 0 and 1 of the
            // badge.
            s.CreateObject("Flag", &badge).AddComponent<engine::SpriteRenderer>();
            s.CreateObject("Name", &badge).AddComponent<engine::TextMesh>();
            bot->gameObject().AddComponent<arena::Nationalism>();
            arrow = &bot->gameObject().AddComponent<arena::FollowingArrow>();
            gm = &s.CreateObject("Director").AddComponent<arena::GameManager>();
            gm->_Player = &player->gameObject();
            engine::GameObject& arrowTemplate = s.CreateObject("Arrow");
            arrowTemplate.AddComponent<engine::RectTransform>();
            arrowTemplate.AddComponent<engine::Image>();
            gm->_Arrow = &arrowTemplate;
            gm->_CanvasArrows = &s.CreateObject("Arrows");
        });
        driver.Frame();
        // Set before Prepare because the badge is turned against this heading: 90 degrees here
        // gives the -90 the first test expects.
        gm->_EnvRotation = core::Quat::Euler(0, 90, 0);
        bot->Prepare();
    }
    arena::CharacterController* player = nullptr;
    arena::CharacterController* bot = nullptr;
    arena::FollowingArrow* arrow = nullptr;
    arena::GameManager* gm = nullptr;
};

TEST_F(Badge, BadgeShowsFlagAndNicknameTurnedAgainstTheHeading) {
    engine::Transform& badge = bot->transform().GetChild(2);
    EXPECT_NEAR(badge.localEulerAngles().y, 270.0f, 1e-3f);  // a local yaw of -90
    EXPECT_EQ(badge.GetChild(1).gameObject().GetComponent<engine::TextMesh>()->text(), "Rex");
    EXPECT_EQ(badge.GetChild(0).gameObject().GetComponent<engine::SpriteRenderer>()->sprite->name, "united_kingdom");
    // The underscore of united_kingdom is dropped and the first letter raised.
    EXPECT_EQ(bot->GetComponent<arena::Nationalism>()->playerInfo().countryName, "Unitedkingdom");
    EXPECT_EQ(arrow->arrow()->name(), "Arrow Rex");
}

TEST_F(Badge, ArrowPointsAtAnOffScreenBotNinetyPercentOfTheWayToTheEdge) {
    player->transform().SetPosition({0, 0, 0});
    bot->transform().SetPosition({0, 0, 0});
    driver.Frame();
    EXPECT_FALSE(arrow->arrow()->activeSelf());  // on screen
    bot->transform().SetPosition({-100, 0, 0});  // far left, same height
    driver.Frame();
    ASSERT_TRUE(arrow->arrow()->activeSelf());
    EXPECT_NEAR(arrow->arrow()->transform().eulerAngles().z, 180.0f, 1e-3f);
    EXPECT_NEAR(arrow->arrow()->transform().position().x, 540.0f * 0.1f, 0.5f);  // 90 % from 540 to 0
    EXPECT_NEAR(arrow->arrow()->transform().position().y, 960.0f, 0.5f);
    // Both calls act at once: no frame runs before the checks.
    bot->GetComponent<arena::Nationalism>()->TurnOff();
    arrow->Die();
    EXPECT_FALSE(arrow->arrow()->activeSelf());
    EXPECT_FALSE(bot->transform().GetChild(2).gameObject().activeSelf());
}

}  // namespace

namespace {

// A 540 x 960 screen with a counter in the top-left corner and three stacked board rows on
// the right; the arrow needs 20 pixels around its centre.
using Rect = arena::FollowingArrow::ScreenRect;
// The corners read left, bottom, right, top with y upwards. The rows lie 3 pixels apart, too
// little for an arrow that needs 20 on either side.
const Rect kPanels[] = {{15, 877, 125, 942}, {350, 724, 540, 756}, {350, 689, 540, 721}, {350, 654, 540, 686}};

struct ClearCase {
    const char* name;
    core::Vec2 from;
    core::Vec2 to;
};

class ArrowKeepsClear : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ArrowKeepsClear, MovesTheShortestWayOffThePanels) {
    const core::Vec2 p = arena::FollowingArrow::KeepClear(GetParam().from, kPanels, 540, 960, 20);
    EXPECT_NEAR(p.x, GetParam().to.x, 1e-3f);
    EXPECT_NEAR(p.y, GetParam().to.y, 1e-3f);
}

// Counter from (60, 930): going down to 877 - 20 = 857 costs 73, right to 125 + 20 = 145 costs 85,
// and up to 942 + 20 = 962 would leave the screen. Row block from y 705: up to 756 + 20 = 776 and
// down to 654 - 20 = 634 both cost 71, and the table expects up. From 660, down costs 26 against
// 116.
INSTANTIATE_TEST_SUITE_P(
    Table, ArrowKeepsClear,
    ::testing::Values(ClearCase{"ClearOfEverythingStays", {270, 900}, {270, 900}},
                      ClearCase{"UnderTheCounterGoesBelowIt", {60, 930}, {60, 857}},
                      // At the very edge: below the counter and pulled in to show whole.
                      ClearCase{"AtTheCornerStaysOnTheScreen", {5, 930}, {20, 857}},
                      // The middle row's own edges lead onto its neighbours: above the whole block instead.
                      ClearCase{"OnTheStackedRowsLeavesTheWholeBlock", {520, 705}, {520, 776}},
                      ClearCase{"OnTheLowestRowGoesBelowTheBlock", {520, 660}, {520, 634}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
