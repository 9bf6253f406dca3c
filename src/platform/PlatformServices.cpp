/*
 * Builds the settings store and one outbox, hands that outbox by reference to both analytics
 * services, and publishes store and services as raw pointers. Ownership stays here, so this object
 * must outlive their use through core::Services. Install remembers the runtime so that the
 * destructor can detach from it.
 */
#include "platform/PlatformServices.h"

#include "core/Services.h"
#include "engine/Runtime.h"
#include "platform/AnalyticsOutbox.h"
#include "platform/OutboxAppEvents.h"
#include "platform/OutboxGameAnalytics.h"
#include "platform/SqliteKeyValueStore.h"

namespace platform {

PlatformServices::PlatformServices(const std::filesystem::path& dataDir) {
    // An empty folder name must not put the files in the working directory: both stay in memory.
    store_ = std::make_unique<SqliteKeyValueStore>(dataDir.empty() ? std::filesystem::path()
                                                                   : dataDir / SqliteKeyValueStore::kFileName);
    outbox_ = std::make_unique<AnalyticsOutbox>(dataDir.empty() ? std::filesystem::path()
                                                                : dataDir / AnalyticsOutbox::kFileName);
    gameAnalytics_ = std::make_unique<OutboxGameAnalytics>(*outbox_);
    appEvents_ = std::make_unique<OutboxAppEvents>(*outbox_);
}

PlatformServices::~PlatformServices() {
    // A slot is cleared only while it still holds this object's service, so one installed later by
    // other code stays in place.
    if (&core::Services::Store() == store_.get()) core::Services::SetStore(nullptr);
    if (&core::Services::GameAnalytics() == gameAnalytics_.get()) core::Services::SetGameAnalytics(nullptr);
    if (&core::Services::AppEvents() == appEvents_.get()) core::Services::SetAppEvents(nullptr);
    // The stored pointer is only compared until it matches the current runtime, because that
    // runtime may be gone by now.
    if (runtime_ != nullptr && engine::Runtime::HasCurrent() && &engine::Runtime::Current() == runtime_) {
        runtime_->RemoveSystem(*appEvents_);
    }
}

void PlatformServices::Install(engine::Runtime& runtime) {
    core::Services::SetStore(store_.get());
    core::Services::SetGameAnalytics(gameAnalytics_.get());
    core::Services::SetAppEvents(appEvents_.get());
    runtime.AddSystem(*appEvents_);
    runtime_ = &runtime;
}

}  // namespace platform
