#include <gtest/gtest.h>

#include "core/Log.h"
#include "support/LogCapture.h"

namespace {

TEST(Log, SwitchSilencesAllLevelsUnlessDeveloperOverride) {
    testing_support::LogCapture capture;
    core::Log::SetDeveloperOverride(false);
    core::Log::Info("one");
    core::Log::SetEnabled(false);
    core::Log::Info("muted");
    core::Log::Warning("muted");
    core::Log::Error("muted");
    core::Log::SetDeveloperOverride(true);
    core::Log::Error("kept");
    core::Log::SetDeveloperOverride(false);
    core::Log::SetEnabled(true);
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(capture.lines[0].text, "one");
    EXPECT_EQ(capture.lines[1].text, "kept");
    EXPECT_EQ(capture.lines[1].level, core::LogLevel::Error);
}

}  // namespace
