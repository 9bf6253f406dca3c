// The production services: analytics and app events as JSON lines in the data folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "core/RecordingAppEvents.h"
#include "core/Services.h"
#include "core/TempFolder.h"
#include "platform/AnalyticsOutbox.h"
#include "platform/DataDirectory.h"
#include "platform/OutboxAppEvents.h"
#include "platform/PlatformServices.h"
#include "platform/SqliteKeyValueStore.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace {

// Parses the file a line at a time. A missing file gives an empty vector, and a line that is not
// valid JSON makes parse throw, which fails the calling test.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json j = nlohmann::json::parse(line);
        // The contains check comes first because operator[] on a non-const object would insert a
        // missing key as null.
        EXPECT_TRUE(j.contains("time") && j["time"].is_string());
        j.erase("time");  // the only part that differs from run to run
        out.push_back(std::move(j));
    }
    return out;
}

TEST(Outbox, EveryServiceCallIsOneLineAndAppEventsGetReadyAFewFramesLater) {
    core::TempFolder dir;
    testing_support::FrameDriver driver;
    driver.runtime.LoadScene("s", nullptr);
    {
        // The inner block ends the services' life before the checks below, which need the defaults
        // restored and the file and store no longer in use.
        platform::PlatformServices services(dir.path());
        services.Install(driver.runtime);
        core::GameAnalyticsService& analytics = core::Services::GameAnalytics();
        core::AppEventService& appEvents = core::Services::AppEvents();

        int ready = 0;
        // Initialize returns before the service is ready. The callback counts its calls, so both
        // an early and a repeated call would show.
        appEvents.Initialize([&] {
            ++ready;
            EXPECT_TRUE(core::Services::AppEvents().IsInitialized());
        });
        analytics.Initialize();
        analytics.ProgressionEvent(core::ProgressionStatus::Start, "00001");
        analytics.ProgressionEvent(core::ProgressionStatus::Complete, "00042");
        analytics.ProgressionEvent(core::ProgressionStatus::Fail, "100000");
        analytics.DesignEvent("round_end");
        // The quotes inside the string check that values are escaped when written; parsing the
        // line must give back the same text.
        const core::AppEventParameters params{{"level", 42}, {"ratio", 0.5}, {"who", std::string("Bo \"b\"")}};
        appEvents.LogAppEvent("levelWin", std::nullopt, &params);
        appEvents.LogAppEvent("levelEnd", 2.5, nullptr);

        EXPECT_FALSE(appEvents.IsInitialized());
        driver.Frames(2);
        EXPECT_EQ(ready, 0);
        driver.Frame();
        EXPECT_EQ(ready, 1) << "ready at the end of the third frame, on the game loop";
        driver.Frames(5);
        EXPECT_EQ(ready, 1);
        // Goes through the installed store. The last check opens the database afresh with a
        // default of 0, so reading 1 shows the value reached the disk.
        core::Services::Store().SetInt("level", 1);
    }
    EXPECT_EQ(&core::Services::AppEvents(), &core::Services::DefaultAppEvents())
        << "defaults back once the services go";

    // Both services share one file, in the order of the calls. The app events' initialize line
    // comes first although readiness is reported only three frames later, and an absent value or
    // parameter set is written as null.
    const std::vector<nlohmann::json> expected = {
        {{"service", "appEvents"}, {"op", "initialize"}},
        {{"service", "gameAnalytics"}, {"op", "initialize"}},
        {{"service", "gameAnalytics"}, {"op", "progression"}, {"status", "start"}, {"name", "00001"}},
        {{"service", "gameAnalytics"}, {"op", "progression"}, {"status", "complete"}, {"name", "00042"}},
        {{"service", "gameAnalytics"}, {"op", "progression"}, {"status", "fail"}, {"name", "100000"}},
        {{"service", "gameAnalytics"}, {"op", "design"}, {"id", "round_end"}},
        {{"service", "appEvents"},
         {"op", "log"},
         {"name", "levelWin"},
         {"valueToSum", nullptr},
         {"params", {{"level", 42}, {"ratio", 0.5}, {"who", "Bo \"b\""}}}},
        {{"service", "appEvents"}, {"op", "log"}, {"name", "levelEnd"}, {"valueToSum", 2.5}, {"params", nullptr}},
    };
    EXPECT_EQ(Lines(dir.path() / platform::AnalyticsOutbox::kFileName), expected);
    EXPECT_EQ(platform::SqliteKeyValueStore(dir.path() / platform::SqliteKeyValueStore::kFileName).GetInt("level", 0),
              1);
}

TEST(Outbox, AnUnwritableOutboxWarnsOnceAndDropsLines) {
    core::TempFolder dir;
    // A plain file stands where the outbox needs a folder, so the path below it cannot be opened.
    std::ofstream(dir.path() / "file") << "x";
    testing_support::LogCapture log;
    core::Log::SetEnabled(false);  // heard with the game's log switched off
    platform::AnalyticsOutbox outbox(dir.path() / "file" / platform::AnalyticsOutbox::kFileName);
    outbox.Append("{}");
    outbox.Append("{}");
    // The switch is shared by the whole process, so it goes back on for the tests that follow.
    core::Log::SetEnabled(true);
    EXPECT_FALSE(outbox.writable());
    EXPECT_EQ(log.Count(core::LogLevel::Error, "Analytics outbox"), 1);
}

// Binary mode keeps the bytes as they are, so newlines and a torn tail can be compared exactly.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Outbox, ALineTornByACrashIsCutOffSoTheNextIsNotGluedToIt) {
    core::TempFolder dir;
    const auto file = dir.path() / platform::AnalyticsOutbox::kFileName;
    // The first start has one whole line and a torn one; the second is a torn line alone, with no
    // newline to cut back to.
    for (const char* before : {"{\"a\":1}\n{\"b\":", "{\"b\":2"}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << before;
        {
            platform::AnalyticsOutbox outbox(file);
            outbox.Append("{\"c\":3}");
        }
        // With a newline in the start, the whole line before it survives and {"c":3} follows.
        // Without one, nothing of the old text is kept.
        EXPECT_EQ(ReadAll(file),
                  std::string(before).find('\n') != std::string::npos ? "{\"a\":1}\n{\"c\":3}\n" : "{\"c\":3}\n")
            << before;
    }
}

TEST(Outbox, TheFileStaysBoundedAndKeepsTheNewestWholeLines) {
    core::TempFolder dir;
    const auto file = dir.path() / platform::AnalyticsOutbox::kFileName;
    // With a four-digit n a line takes 920 bytes with its newline, so the 2000 appends add up to
    // about 1.8 MB.
    const std::string pad(900, 'x');
    {
        platform::AnalyticsOutbox outbox(file);
        for (int i = 0; i < 2000; ++i) outbox.Append("{\"n\":" + std::to_string(i) + ",\"pad\":\"" + pad + "\"}");
        EXPECT_TRUE(outbox.writable());
    }
    EXPECT_LE(std::filesystem::file_size(file), platform::AnalyticsOutbox::kMaxBytes);
    std::ifstream in(file);
    int last = -1, lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        const nlohmann::json j = nlohmann::json::parse(line);  // every line whole
        // The first line left may hold any n, as older ones may be gone. From there each n must be
        // one more than the last, so a gap in the middle fails.
        EXPECT_EQ(j["n"].get<int>(), last < 0 ? j["n"].get<int>() : last + 1);
        last = j["n"].get<int>();
    }
    EXPECT_EQ(last, 1999);
    // A lower bound, so that trimming may not throw away nearly everything to stay under the
    // limit.
    EXPECT_GT(lines, 200);
}

TEST(DataDirectory, ExplicitThenXdgThenHome) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the text that getenv pointed to. Later the
    // pointer is only tested for null.
    const std::string savedXdg = xdg ? xdg : "";
    EXPECT_EQ(platform::DataDirectory(std::filesystem::path("/tmp/x")), "/tmp/x");
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(platform::DataDirectory(), "/data/home/arena");
    // A relative value is passed over and the folder under HOME is used, so HOME must be set when
    // this test runs.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(platform::DataDirectory(), std::filesystem::path(std::getenv("HOME")) / ".local/share/arena");
    // The environment belongs to the whole process. A variable that was unset is removed again,
    // not left as an empty string.
    if (xdg) {
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
