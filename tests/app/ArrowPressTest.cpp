// The screen-edge arrows in the shipped first scene only show the way: an arrow drawn over a
// button, or over the tap-to-start overlay, lets a press through to it.
#include <gtest/gtest.h>

#include "characters/CharacterController.h"
#include "characters/EnemyManager.h"
#include "characters/FollowingArrow.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "round/DebugMenuWindow.h"
#include "support/GameDriver.h"

namespace {

core::Vec2 CentreOf(const engine::GameObject& o) {
    const auto c = o.GetComponent<engine::RectTransform>()->GetWorldMinMaxCorners();
    return {0.5f * (c[0].x + c[1].x), 0.5f * (c[0].y + c[1].y)};
}

TEST(ArrowPress, AnArrowOverAButtonOrTheIntroLetsThePressThrough) {
    testing_support::GameDriver d;
    d.Frames(2);
    d.input.TouchDown(0, {540, 960});  // leaves the intro: the bots join and get their arrows
    d.input.TouchUp(0, {540, 960}, 1);
    d.Frames(30);
    auto* roster = arena::EnemyManager::Instance();
    ASSERT_NE(roster, nullptr);
    ASSERT_FALSE(roster->enemies().empty());
    auto* follow = roster->enemies().front()->GetComponent<arena::FollowingArrow>();
    ASSERT_NE(follow, nullptr);
    ASSERT_NE(follow->arrow(), nullptr);
    follow->SetEnabled(false);  // stays where the test puts it
    engine::GameObject& arrow = *follow->arrow();
    engine::GameObject* canvas = d.scene().Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    arrow.transform().SetParent(&canvas->transform());  // the last child: drawn over everything
    arrow.SetActive(true);

    for (const char* name : {"DebugButton", "NextButton", "IntroScreen"}) {
        SCOPED_TRACE(name);
        engine::GameObject* target = d.scene().Find(name, true);
        ASSERT_NE(target, nullptr);
        const bool wasActive = target->activeSelf();
        target->SetActive(true);
        const core::Vec2 at = CentreOf(*target);
        arrow.transform().SetPosition({at.x, at.y, 0.0f});
        const engine::Graphic* hit = engine::Canvas::RaycastTop(at);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(&hit->gameObject(), target);
        target->SetActive(wasActive);
    }

    // A real tap on the corner button under the arrow opens the menu.
    const core::Vec2 corner = CentreOf(*d.scene().Find("DebugButton"));
    arrow.transform().SetPosition({corner.x, corner.y, 0.0f});
    d.input.TouchDown(0, corner);
    d.input.TouchUp(0, corner, 1);
    d.Frames(20);
    arena::DebugMenuWindow* menu = arena::DebugMenuWindow::InScene(d.scene());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isOpen());
}

}  // namespace
