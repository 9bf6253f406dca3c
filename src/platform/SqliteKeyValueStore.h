#pragma once

#include <filesystem>
#include <string>

#include "core/KeyValueStore.h"
#include "core/MemoryKeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// The stored settings in an SQLite file (one table of key → integer).
///
/// Each write commits before the call returns, in WAL mode with synchronous=NORMAL: the value
/// survives the process being killed right after the write (not a power cut, which would take
/// synchronous=FULL at about 15 times the cost). Statements stay prepared; keys are always
/// bound as parameters, so any text (quotes, SQL) is stored literally.
///
/// The game never fails on its settings: a file that is not a settings database is moved
/// aside (to "<file>.corrupt-<UTC time>") with a warning and a fresh one is made; a location
/// that cannot be written, or a storage fault during play, makes the store carry on in memory
/// (with what it could still read) after one warning line.
class SqliteKeyValueStore final : public core::KeyValueStore {
public:
    static constexpr const char* kFileName = "settings.sqlite";

    /// Opens or creates `file`, creating its folder when needed; an empty path keeps the
    /// settings in memory. Never throws.
    explicit SqliteKeyValueStore(std::filesystem::path file);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    int GetInt(std::string_view key, int fallback) const override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;

    /// False once the store has fallen back to memory.
    bool persistent() const { return db_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }
    /// Where an unreadable file was moved at opening; empty when none was.
    const std::filesystem::path& movedAside() const { return movedAside_; }

private:
    enum class OpenResult { Ok, Corrupt, Unusable };
    OpenResult TryOpen(std::string& why);
    bool MoveAside(std::string& why);
    void Close() const;
    /// Switches to memory for good, keeping every value that can still be read.
    void FallBack(std::string_view what, int rc) const;

    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    mutable sqlite3* db_ = nullptr;
    mutable sqlite3_stmt* select_ = nullptr;
    mutable sqlite3_stmt* upsert_ = nullptr;
    mutable sqlite3_stmt* delete_ = nullptr;
    mutable core::MemoryKeyValueStore memory_;
};

}  // namespace platform
