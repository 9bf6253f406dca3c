// The window's size and place between runs: stored, and read back only where it still fits.
#include <gtest/gtest.h>

#include <vector>

#include "core/MemoryKeyValueStore.h"
#include "platform/WindowPlacement.h"

namespace {

using platform::WindowPlacement;
using platform::WindowRect;

const std::vector<WindowRect> kTwoDisplays = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};

TEST(WindowPlacement, ASavedPlacementComesBackOnTheDisplaysThatHoldIt) {
    core::MemoryKeyValueStore store;
    EXPECT_FALSE(WindowPlacement::Load(store, kTwoDisplays));  // nothing stored yet
    WindowPlacement::Save(store, {2100, 40, 540, 960});        // on the second display
    const auto r = WindowPlacement::Load(store, kTwoDisplays);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width, 540);
    EXPECT_EQ(r->height, 960);
    ASSERT_TRUE(r->position);
    EXPECT_EQ(r->position->x, 2100);
    EXPECT_EQ(r->position->y, 40);

    // The second display is gone: the size stays, the window is centred instead.
    const auto unplugged = WindowPlacement::Load(store, std::vector<WindowRect>{kTwoDisplays[0]});
    ASSERT_TRUE(unplugged);
    EXPECT_EQ(unplugged->width, 540);
    EXPECT_FALSE(unplugged->position);
}

TEST(WindowPlacement, APlaceThatShowsTooLittleOrABadSizeIsNotUsed) {
    core::MemoryKeyValueStore store;
    WindowPlacement::Save(store, {1900, 1050, 540, 960});  // 20 x 30 points left in view
    const auto corner = WindowPlacement::Load(store, kTwoDisplays);
    ASSERT_TRUE(corner);
    EXPECT_FALSE(corner->position);
    WindowPlacement::Save(store, {-100, 500, 540, 960});  // most of it in view: kept
    EXPECT_TRUE(WindowPlacement::Load(store, kTwoDisplays)->position);

    for (const WindowRect bad : {WindowRect{0, 0, 100, 960}, WindowRect{0, 0, 540, 9000}, WindowRect{0, 0, 0, 0}}) {
        WindowPlacement::Save(store, bad);
        EXPECT_FALSE(WindowPlacement::Load(store, kTwoDisplays)) << bad.width << " x " << bad.height;
    }
}

}  // namespace
