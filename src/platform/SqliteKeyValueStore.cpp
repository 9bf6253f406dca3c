/*
 * Keeps integer settings in one SQLite table, with an in-memory store to take over when the file
 * cannot be used. Opening tries the file, moves a corrupt one aside and tries once more; whether
 * db_ is null afterwards decides where each call goes. Reads and writes step statements prepared
 * at opening and reset them after each use. A step that ends in an error leads to FallBack, which
 * copies the readable rows to memory_ and closes the database, after which the store does not
 * return to the file.
 */
#include "platform/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <system_error>

#include "core/Log.h"
#include "core/Notice.h"
#include "platform/DataDirectory.h"

namespace platform {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kSelect = "SELECT value FROM settings WHERE key = ?1";
// excluded.value is the value the INSERT tried to add, so one statement covers both a new key and
// an existing one.
constexpr const char* kUpsert =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, value FROM settings";

// Extended codes carry the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11,
// SQLITE_CORRUPT. Without the mask such variants would count as merely unusable.
bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &utc);
    return buffer;
}

void Bind(sqlite3_stmt* stmt, std::string_view key) {
    // SQLITE_STATIC: every statement is reset before the key's memory can go away.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// Resets a statement however it ended, so the next call starts clean.
struct ResetOnExit {
    // Resetting leaves bindings in place, so they are cleared separately; otherwise the statement
    // would keep a pointer to the caller's key.
    sqlite3_stmt* stmt;
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) {
        core::Log::Warning("Stored settings have no data directory; keeping settings in memory for this run");
        return;
    }
    std::string why;
    OpenResult result = TryOpen(why);
    if (result == OpenResult::Corrupt) {
        // Releases the file before it is renamed and leaves db_ null, so a failed move can simply
        // return and the store runs on memory_.
        Close();
        std::string moveWhy;
        if (!MoveAside(moveWhy)) {
            core::Notice::Post("Stored settings '" + file_.string() + "' are unreadable (" + why +
                               ") and cannot be moved aside (" + moveWhy +
                               "); keeping settings in memory for this run");
            return;
        }
        core::Notice::Post("Stored settings '" + file_.string() + "' were unreadable (" + why + "); moved to '" +
                           movedAside_.string() + "', starting from the defaults");
        // The only retry: if this is Corrupt again, the branch below settles for memory instead of
        // moving a second file.
        result = TryOpen(why);
    }
    if (result != OpenResult::Ok) {
        Close();
        core::Notice::Post("Stored settings cannot be kept in '" + file_.string() + "' (" + why +
                           "); keeping settings in memory for this run");
    }
}

SqliteKeyValueStore::~SqliteKeyValueStore() { Close(); }

// On failure this fills `why` but may leave db_ and some statements open, so the caller has to
// call Close before retrying or giving up.
SqliteKeyValueStore::OpenResult SqliteKeyValueStore::TryOpen(std::string& why) {
    const std::filesystem::path folder = file_.parent_path();
    if (!folder.empty() && !EnsureDirectory(folder)) {
        why = "its folder cannot be created";
        return OpenResult::Unusable;
    }
    // SQLite reads the file lazily, so one that is not a database can open here and fail only at a
    // later statement. NOMUTEX leaves out the connection's own lock: two threads must not use the
    // store at once.
    int rc =
        sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open usually still yields a handle that holds the message; db_ is null only when
    // SQLite could not allocate one.
    auto fail = [&](int code) {
        why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return IsCorruption(code) ? OpenResult::Corrupt : OpenResult::Unusable;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to two seconds for another connection's lock before reporting SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 2000);

    // journal_mode answers with the mode it ended up in; anything but WAL means the folder
    // or the file is not writable the way WAL needs.
    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(mode);
    const bool wal =
        rc == SQLITE_ROW && std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))) == "wal";
    // The column text belongs to the statement, so it is compared before this call frees it.
    sqlite3_finalize(mode);
    if (rc != SQLITE_ROW) return fail(rc);
    if (!wal) {
        why = "write-ahead logging is not possible there";
        return OpenResult::Unusable;
    }
    // The synchronous setting is not stored in the file and has to be set on each connection.
    for (const char* sql : {"PRAGMA synchronous=NORMAL", kSchema}) {
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }

    sqlite3_stmt* check = nullptr;
    // A sound database answers with the single row "ok"; otherwise the rows describe the problems
    // found.
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check);
    const bool healthy =
        rc == SQLITE_ROW && std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc);
    if (!healthy) {
        why = "integrity check failed";
        return OpenResult::Corrupt;
    }

    // A table of that name with other columns is someone else's file: treat it as unreadable.
    for (auto [sql, stmt] : {std::pair{kSelect, &select_}, {kUpsert, &upsert_}, {kDelete, &delete_}}) {
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return OpenResult::Corrupt;
        }
    }
    // A read-only file opens fine, read-only, and even takes the write lock (the lock lives in
    // the write-ahead log); only the first real write would fail, long after the open.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        return OpenResult::Unusable;
    }
    // Takes the write lock and releases it without changing anything, so a file that cannot be
    // locked for writing shows up now and not at the first SetInt.
    rc = sqlite3_exec(db_, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return OpenResult::Ok;
}

bool SqliteKeyValueStore::MoveAside(std::string& why) {
    std::filesystem::path target = file_.string() + ".corrupt-" + UtcStamp();
    // The stamp counts whole seconds, so a second move within one second gets "-2", then "-3"; a
    // plain rename would replace the earlier file.
    for (int n = 2; std::filesystem::exists(target); ++n) {
        target = file_.string() + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(file_, target, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    // The write-ahead log and index belong to the old file: a fresh database must not replay them.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path side = file_.string() + suffix;
        if (std::filesystem::exists(side, ec)) {
            std::filesystem::rename(side, target.string() + suffix, ec);
            if (ec) std::filesystem::remove(side, ec);
        }
    }
    movedAside_ = target;
    return true;
}

// Const because the const readers reach it through FallBack. Statements go first, as sqlite3_close
// refuses while any is unfinalized. Null statements are ignored, so it also suits a half-finished
// open and repeated calls.
void SqliteKeyValueStore::Close() const {
    for (sqlite3_stmt** stmt : {&select_, &upsert_, &delete_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

void SqliteKeyValueStore::FallBack(std::string_view what, int rc) const {
    // Progress is lost from here on: the player hears of it even with the log switched off.
    core::Notice::Post("Stored settings: " + std::string(what) + " failed in '" + file_.string() + "' (" +
                       (db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) +
                       "); keeping settings in memory for the rest of this run");
    // Copies what is still readable before Close; the loop ends at the first error and keeps the
    // rows read so far.
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db_, kSelectAll, -1, &all, nullptr) == SQLITE_OK) {
        while (sqlite3_step(all) == SQLITE_ROW) {
            // SQLite column types are loose: text such as 'abc' can sit in an INTEGER column, and
            // such rows are dropped.
            if (sqlite3_column_type(all, 1) != SQLITE_INTEGER) continue;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
            const int bytes = sqlite3_column_bytes(all, 0);
            const sqlite3_int64 v = sqlite3_column_int64(all, 1);
            if (text != nullptr && v >= INT_MIN && v <= INT_MAX) {
                memory_.SetInt(std::string_view(text, static_cast<std::size_t>(bytes)), static_cast<int>(v));
            }
        }
    }
    sqlite3_finalize(all);
    Close();
}

int SqliteKeyValueStore::GetInt(std::string_view key, int fallback) const {
    if (db_ == nullptr) return memory_.GetInt(key, fallback);
    int rc = 0;
    {
        // The inner block resets the statement before FallBack runs; FallBack finalizes it, and a
        // later reset would touch freed memory.
        ResetOnExit reset{select_};
        Bind(select_, key);
        rc = sqlite3_step(select_);
        if (rc == SQLITE_ROW) {
            // Only an integer that fits counts; anything else written by hand reads as the default.
            if (sqlite3_column_type(select_, 0) != SQLITE_INTEGER) return fallback;
            const sqlite3_int64 v = sqlite3_column_int64(select_, 0);
            // A stored 2147483648 is one past INT_MAX and gives the fallback, not a wrapped
            // negative number.
            return v >= INT_MIN && v <= INT_MAX ? static_cast<int>(v) : fallback;
        }
        if (rc == SQLITE_DONE) return fallback;
    }
    FallBack("reading '" + std::string(key) + "'", rc);
    return memory_.GetInt(key, fallback);
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    if (db_ == nullptr) return memory_.HasKey(key);
    int rc = 0;
    {
        ResetOnExit reset{select_};
        Bind(select_, key);
        rc = sqlite3_step(select_);
        // Only the row's existence counts, so a key whose value is text is reported here although
        // GetInt answers it with the fallback.
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
    }
    FallBack("reading '" + std::string(key) + "'", rc);
    return memory_.HasKey(key);
}

void SqliteKeyValueStore::SetInt(std::string_view key, int value) {
    if (db_ != nullptr) {
        int rc = 0;
        {
            ResetOnExit reset{upsert_};
            Bind(upsert_, key);
            sqlite3_bind_int(upsert_, 2, value);
            rc = sqlite3_step(upsert_);
        }
        if (rc == SQLITE_DONE) return;
        FallBack("writing '" + std::string(key) + "'", rc);
    }
    // Runs after FallBack has copied the old rows, so the new value replaces the old one and the
    // failed write still holds for this run.
    memory_.SetInt(key, value);
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    if (db_ != nullptr) {
        int rc = 0;
        {
            ResetOnExit reset{delete_};
            Bind(delete_, key);
            rc = sqlite3_step(delete_);
        }
        // Deleting an absent key also ends in SQLITE_DONE, so it is not an error.
        if (rc == SQLITE_DONE) return;
        FallBack("deleting '" + std::string(key) + "'", rc);
    }
    memory_.DeleteKey(key);
}

}  // namespace platform
