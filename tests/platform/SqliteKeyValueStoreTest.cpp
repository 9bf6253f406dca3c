// The stored settings in SQLite: persistence, crash safety, and the faults it survives.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "core/Notice.h"
#include "core/TempFolder.h"
#include "platform/SqliteKeyValueStore.h"
#include "support/LogCapture.h"

namespace {

using platform::SqliteKeyValueStore;

// Returns the raw bytes of the file; binary mode keeps the comparison exact. A file that can't be
// opened gives an empty string, so a missing file shows up as a difference in content.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SqliteStore, ValuesSurviveReopeningAndAbsentKeysReadAsTheDefault) {
    core::TempFolder dir;
    // Nothing here creates the "nested" folder, so the store has to make it before it can report
    // itself persistent.
    const auto file = dir.path() / "nested" / SqliteKeyValueStore::kFileName;
    {
        // The inner scope destroys the first store, so the reads further down can come only from
        // what reached the disk.
        SqliteKeyValueStore store(file);
        ASSERT_TRUE(store.persistent());
        EXPECT_EQ(store.GetInt("level", 0), 0);
        EXPECT_EQ(store.GetInt("ui", 1), 1);
        EXPECT_FALSE(store.HasKey("level"));
        store.SetInt("level", 41);
        // The lowest int value, written as a subtraction because 2147483648 does not fit an int
        // and so cannot simply be negated as one.
        store.SetInt("score", -2147483647 - 1);
        // The second write to a key must replace the first. The read after reopening uses 7 as its
        // default, so neither the old 0 nor a lost row could pass for the 1.
        store.SetInt("ui", 0);
        store.SetInt("ui", 1);
        store.SetInt("gone", 3);
        store.DeleteKey("gone");
    }
    SqliteKeyValueStore store(file);
    EXPECT_EQ(store.GetInt("level", 0), 41);
    EXPECT_EQ(store.GetInt("score", 0), -2147483647 - 1);
    EXPECT_EQ(store.GetInt("ui", 7), 1);
    EXPECT_TRUE(store.HasKey("ui"));
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetInt("gone", 5), 5);
}

TEST(SqliteStore, KeysAreStoredLiterallyWhateverTheyContain) {
    core::TempFolder dir;
    const auto file = dir.path() / SqliteKeyValueStore::kFileName;
    // Covers SQL quoting, both kinds of quotes, the wildcards of LIKE and GLOB, the empty key,
    // non-ASCII text and an embedded NUL. The last key needs its length of 10 spelled out, since a
    // string built from the bare literal would end after "nul".
    const std::string keys[] = {"'; DROP TABLE settings; --",  "a\"b'c", "%_*?", "", "ключ",
                                std::string("nul\0inside", 10)};
    {
        SqliteKeyValueStore store(file);
        store.SetInt("level", 9);
        // Each key gets its own value, 100 to 105, so two keys that fell together would show as a
        // wrong number for one of them.
        for (int i = 0; i < 6; ++i) store.SetInt(keys[i], 100 + i);
    }
    SqliteKeyValueStore store(file);
    EXPECT_EQ(store.GetInt("level", 0), 9);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(store.GetInt(keys[i], -1), 100 + i) << i;
    EXPECT_EQ(store.GetInt("nul", -1), -1) << "the key is not cut at the NUL";
    EXPECT_EQ(store.GetInt("%", -1), -1) << "no pattern matching";
}

TEST(SqliteStore, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
    core::TempFolder dir;
    const auto file = dir.path() / SqliteKeyValueStore::kFileName;
    // The second round writes over the value left by the first; with 7 already in the file, only a
    // write that really landed can read as 8.
    for (int value : {7, 8}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child opens its own store after the fork, because an SQLite connection must not
            // be carried across one. The parent opens its store only once the child is dead, and
            // closes it before the next fork.
            SqliteKeyValueStore store(file);
            store.SetInt("level", value);
            raise(SIGKILL);  // no destructor, no close, no checkpoint
            // Reached only if the signal could not be raised. It ends the child without running
            // the rest of the test program in it, and the signal check in the parent then fails.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        SqliteKeyValueStore store(file);
        EXPECT_EQ(store.GetInt("level", 0), value);
    }
}

TEST(SqliteStore, ACorruptFileIsMovedAsideAndTheGameStartsFromTheDefaults) {
    core::TempFolder dir;
    const auto file = dir.path() / SqliteKeyValueStore::kFileName;
    // 4096 bytes of 'x' carry no SQLite header, so this is no database. The unnamed stream closes
    // at the end of the statement, which puts the bytes on disk before the store opens.
    std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
    // SQLite looks for its write-ahead log under the database name plus "-wal", so a leftover one
    // would be found beside the fresh database too.
    std::ofstream(file.string() + "-wal", std::ios::binary) << "stale log";
    testing_support::LogCapture log;
    {
        SqliteKeyValueStore store(file);
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.GetInt("level", 0), 0);
        ASSERT_FALSE(store.movedAside().empty());
        EXPECT_EQ(ReadAll(store.movedAside()), std::string(4096, 'x'));
        store.SetInt("level", 3);
    }
    EXPECT_EQ(log.Count(core::LogLevel::Error, "moved to"), 1);
    // The second open finds the database made after the move: it keeps the 3 and moves nothing
    // aside.
    SqliteKeyValueStore again(file);
    EXPECT_EQ(again.GetInt("level", 0), 3);
    EXPECT_TRUE(again.movedAside().empty());
}

TEST(SqliteStore, AnUnwritableLocationFallsBackToMemoryWithAWarning) {
    core::TempFolder dir;
    const auto blocker = dir.path() / "not-a-folder";
    // A regular file stands where the parent folder would have to be, so neither creating the
    // folder nor opening the database can succeed, not even for root.
    std::ofstream(blocker) << "a file where the data folder should be";
    testing_support::LogCapture log;
    SqliteKeyValueStore store(blocker / SqliteKeyValueStore::kFileName);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(log.Count(core::LogLevel::Error, "keeping settings in memory"), 1);
    EXPECT_EQ(store.GetInt("level", 4), 4);
    store.SetInt("level", 5);
    EXPECT_EQ(store.GetInt("level", 0), 5);
    EXPECT_TRUE(store.HasKey("level"));
}

TEST(SqliteStore, AFolderThatTakesNoNewFilesFallsBackToMemory) {
    core::TempFolder dir;
    // Permissions do not bind root; /proc exists and takes no new files even from root.
    std::filesystem::path folder = "/proc";
    if (geteuid() != 0) {
        folder = dir.path();
        // Read and execute without write: the folder can be entered, but no file can be made in
        // it.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    testing_support::LogCapture log;
    core::Log::SetEnabled(false);  // the round director's switch: progress that is not kept is still told
    SqliteKeyValueStore store(folder / SqliteKeyValueStore::kFileName);
    core::Log::SetEnabled(true);
    EXPECT_FALSE(store.persistent());
    store.SetInt("vibr", 0);
    EXPECT_EQ(store.GetInt("vibr", 1), 0);
    EXPECT_EQ(log.Count(core::LogLevel::Error, "keeping settings in memory"), 1);
    EXPECT_NE(core::Notice::Text().find("keeping settings in memory"), std::string::npos);
}

TEST(SqliteStore, AReadOnlyFileIsToldAtOpenNotAtTheFirstLostWrite) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    core::TempFolder dir;
    const auto file = dir.path() / SqliteKeyValueStore::kFileName;
    {
        SqliteKeyValueStore store(file);
        store.SetInt("level", 3);
    }
    // SQLite opens a write-protected file for reading only instead of failing, so without a check
    // at open the first sign of trouble would be a failed write.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    testing_support::LogCapture log;
    SqliteKeyValueStore store(file);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(log.Count(core::LogLevel::Error, "the file is read-only"), 1);
}

}  // namespace
