#pragma once

#include <string_view>

namespace core {

/// The stored settings: a persistent map from text keys to 32-bit integers.
///
/// A key that was never written reads as the caller's fallback. Implementations never throw
/// on a storage fault: they report it once as a warning line and keep working from memory.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    /// The stored value of `key`, or `fallback` when the key was never written.
    virtual int GetInt(std::string_view key, int fallback) const = 0;
    /// Stores `value` under `key`; durable when the call returns for a persistent store.
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    /// Removes the key; afterwards it reads as the fallback again. Absent keys are ignored.
    virtual void DeleteKey(std::string_view key) = 0;
};

}  // namespace core
