// The stored settings in their SQLite file: one read and one durable write, no cache in front.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/TempFolder.h"
#include "platform/SqliteKeyValueStore.h"

namespace {

using TempDir = core::TempFolder;

// BM_StoreRead walks this table with a literal 10, both when filling and when wrapping, so adding
// or removing a key means changing that count too.
const char* const kKeys[] = {"level",     "lvlLoop", "theme", "themeLoop", "scene",
                             "sceneLoop", "score",   "ui",    "camAngle",  "vibr"};

void BM_StoreRead(benchmark::State& state) {
    TempDir dir;
    // Declared after the folder, so it is destroyed first, before the folder object whose path it
    // uses.
    platform::SqliteKeyValueStore store(dir.path() / platform::SqliteKeyValueStore::kFileName);
    if (!store.persistent()) state.SkipWithError("the store fell back to memory");
    // Fills every key before the timed loop, so the reads find a stored value instead of the -1
    // default.
    for (int i = 0; i < 10; ++i) store.SetInt(kKeys[i], i);
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt(kKeys[k], -1));
        k = (k + 1) % 10;
    }
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StoreWrite(benchmark::State& state) {
    TempDir dir;
    platform::SqliteKeyValueStore store(dir.path() / platform::SqliteKeyValueStore::kFileName);
    if (!store.persistent()) state.SkipWithError("the store fell back to memory");
    int value = 0;
    // Counting up from 1 gives each write a value different from the one before.
    for (auto _ : state) store.SetInt("level", ++value);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
