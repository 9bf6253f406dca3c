/*
 * Checks which messages get past the log switch. LogCapture collects the written lines while the
 * tests flip the switch and the developer override, both of which are static state shared by the
 * whole process. A notice goes out even with the log off, and its text stays readable until
 * cleared.
 */
#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/Notice.h"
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
    // Restored before the checks, so a failed ASSERT cannot leave later tests with a muted log.
    core::Log::SetEnabled(true);
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(capture.lines[0].text, "one");
    EXPECT_EQ(capture.lines[1].text, "kept");
    EXPECT_EQ(capture.lines[1].level, core::LogLevel::Error);
}

TEST(Notice, IsWrittenWhateverTheSwitchAndShownUntilCleared) {
    testing_support::LogCapture capture;
    core::Log::SetDeveloperOverride(false);
    core::Log::SetEnabled(false);
    // Taken as a base because earlier tests may have posted already.
    const std::uint64_t before = core::Notice::Serial();
    core::Notice::Post("Progress could not be saved");
    core::Log::SetEnabled(true);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].level, core::LogLevel::Error);
    EXPECT_EQ(capture.lines[0].text, "Progress could not be saved");
    EXPECT_EQ(core::Notice::Serial(), before + 1);
    EXPECT_EQ(core::Notice::Text(), "Progress could not be saved");
    core::Notice::Clear();
    // Clearing counts as a change too, so the serial rises again.
    EXPECT_EQ(core::Notice::Serial(), before + 2);
    EXPECT_EQ(core::Notice::Text(), "");
}

}  // namespace
