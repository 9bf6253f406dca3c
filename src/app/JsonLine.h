#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace arena {

/// Builds one JSON object as a single line of text (the simulator's output and trace records).
///
/// Keys are written in the order given. Numbers: integers exactly; other numbers rounded to
/// six decimals with trailing zeros dropped (game time is a sum of frame steps, so more digits
/// would only show rounding noise); non-finite numbers as null. The buffer is reused, so a
/// kept writer stops allocating once its lines have reached their usual length.
class JsonLine {
public:
    /// Starts a new object, dropping the previous text.
    JsonLine& Begin();
    JsonLine& Int(std::string_view key, long long value);
    JsonLine& Number(std::string_view key, double value);
    /// The shortest text that reads back as exactly `value` (recordings, which must replay
    /// bit for bit); a float goes through its own shortest form.
    JsonLine& Exact(std::string_view key, double value);
    JsonLine& Exact(std::string_view key, float value);
    /// Text that already is one JSON value, taken as it stands.
    JsonLine& Raw(std::string_view key, std::string_view json);
    JsonLine& Bool(std::string_view key, bool value);
    JsonLine& Text(std::string_view key, std::string_view value);
    JsonLine& Null(std::string_view key);
    /// A nested object under `key` (or, inside an array, an element when `key` is empty).
    JsonLine& BeginObject(std::string_view key = {});
    JsonLine& EndObject();
    JsonLine& BeginArray(std::string_view key);
    JsonLine& EndArray();
    /// Closes the object and returns the line, ending in '\n'. Every nested object and array
    /// must have been closed.
    const std::string& End();

    /// `value` with JSON string escapes, without the quotes.
    static void AppendEscaped(std::string& out, std::string_view value);
    /// The number format described above.
    static void AppendNumber(std::string& out, double value);

private:
    void Separator(std::string_view key);

    std::string text_;
    std::vector<bool> first_;  // per open object or array: nothing written in it yet
};

}  // namespace arena
