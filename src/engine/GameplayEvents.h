#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

struct GameplayField;

/// A group of fields: one nested object of an event (an entry of a list, a parameter map).
struct GameplayRecord {
    const GameplayField* data = nullptr;
    std::size_t size = 0;

    GameplayRecord() = default;
    GameplayRecord(std::span<const GameplayField> fields);
    std::span<const GameplayField> fields() const;
};

/// One key and value of a gameplay event. Texts and nested records are views: they live only
/// as long as the Report call that carries them.
struct GameplayField {
    enum class Type { Int, Number, Bool, Text, Record, List };

    std::string_view key;
    Type type = Type::Int;
    long long intValue = 0;
    double numberValue = 0.0;
    bool boolValue = false;
    std::string_view textValue;
    GameplayRecord record;                 ///< Type::Record
    std::span<const GameplayRecord> list;  ///< Type::List: an array of objects

    GameplayField(std::string_view k, int v) : key(k), type(Type::Int), intValue(v) {}
    GameplayField(std::string_view k, double v) : key(k), type(Type::Number), numberValue(v) {}
    GameplayField(std::string_view k, float v) : key(k), type(Type::Number), numberValue(v) {}
    GameplayField(std::string_view k, bool v) : key(k), type(Type::Bool), boolValue(v) {}
    GameplayField(std::string_view k, std::string_view v) : key(k), type(Type::Text), textValue(v) {}
    GameplayField(std::string_view k, const char* v) : key(k), type(Type::Text), textValue(v) {}
    GameplayField(std::string_view k, GameplayRecord v) : key(k), type(Type::Record), record(v) {}
    GameplayField(std::string_view k, std::span<const GameplayRecord> v) : key(k), type(Type::List), list(v) {}
};

inline GameplayRecord::GameplayRecord(std::span<const GameplayField> fields)
    : data(fields.data()), size(fields.size()) {}
inline std::span<const GameplayField> GameplayRecord::fields() const { return {data, size}; }

/// The runtime's sink for gameplay events: game components report what happens in a round
/// (points, kills, the round's end, analytics calls, settings writes) by a kind and a few
/// fields, and whoever listens (the simulator's trace) turns them into records.
///
/// Nothing happens while nobody listens: `Report` returns at once, and a reporter that would
/// have to build something costly first asks `listening()`. Listeners run synchronously, in
/// the order they were added; they must not add or remove listeners from inside a report.
/// Game-loop thread only.
class GameplayEvents {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnGameplayEvent(std::string_view kind, std::span<const GameplayField> fields) = 0;
    };

    static bool listening() { return !listeners_.empty(); }
    static void Report(std::string_view kind, std::initializer_list<GameplayField> fields = {}) {
        if (!listeners_.empty()) Dispatch(kind, std::span<const GameplayField>(fields.begin(), fields.end()));
    }
    static void Report(std::string_view kind, std::span<const GameplayField> fields) {
        if (!listeners_.empty()) Dispatch(kind, fields);
    }

    /// The listener is not owned; remove it before it goes.
    static void AddListener(Listener& listener);
    static void RemoveListener(Listener& listener);

private:
    static void Dispatch(std::string_view kind, std::span<const GameplayField> fields);
    static inline std::vector<Listener*> listeners_;
};

}  // namespace engine
