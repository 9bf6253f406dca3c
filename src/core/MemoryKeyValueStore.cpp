/*
 * Holds the settings in an ordered map in memory. The map's transparent comparator lets lookups
 * use the string_view directly, so a std::string key is built only when SetInt adds a new entry.
 */
#include "core/MemoryKeyValueStore.h"

namespace core {

int MemoryKeyValueStore::GetInt(std::string_view key, int fallback) const {
    const auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void MemoryKeyValueStore::SetInt(std::string_view key, int value) {
    if (const auto it = values_.find(key); it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

bool MemoryKeyValueStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

}  // namespace core
