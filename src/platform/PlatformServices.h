#pragma once

#include <filesystem>
#include <memory>

namespace engine {
class Runtime;
}

namespace platform {

class AnalyticsOutbox;
class OutboxAppEvents;
class OutboxGameAnalytics;
class SqliteKeyValueStore;

/// The production services of one run, kept in one data directory: the settings store and
/// the analytics outbox. `Install` makes them the ones game code reaches through
/// core::Services; the destructor puts the defaults back.
class PlatformServices {
public:
    /// Opens the store and the outbox in `dataDir` (see DataDirectory); an empty or unusable
    /// folder leaves both in memory, with a warning line.
    explicit PlatformServices(const std::filesystem::path& dataDir);
    ~PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    /// Installs the services and lets the app-event service count `runtime`'s frames.
    void Install(engine::Runtime& runtime);

    SqliteKeyValueStore& store() { return *store_; }
    AnalyticsOutbox& outbox() { return *outbox_; }
    OutboxGameAnalytics& gameAnalytics() { return *gameAnalytics_; }
    OutboxAppEvents& appEvents() { return *appEvents_; }

private:
    std::unique_ptr<SqliteKeyValueStore> store_;
    std::unique_ptr<AnalyticsOutbox> outbox_;
    std::unique_ptr<OutboxGameAnalytics> gameAnalytics_;
    std::unique_ptr<OutboxAppEvents> appEvents_;
    engine::Runtime* runtime_ = nullptr;
};

}  // namespace platform
