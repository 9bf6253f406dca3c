#pragma once

#include <map>
#include <string>

#include "core/KeyValueStore.h"

namespace core {

/// A store that lives as long as the object: the default service, tests, and the fallback of
/// the file store when its location cannot be written.
class MemoryKeyValueStore final : public KeyValueStore {
public:
    int GetInt(std::string_view key, int fallback) const override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;

    void Clear() { values_.clear(); }
    const std::map<std::string, int, std::less<>>& values() const { return values_; }

private:
    std::map<std::string, int, std::less<>> values_;
};

}  // namespace core
