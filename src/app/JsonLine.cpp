/*
 * Appends JSON text piece by piece to one string that is reused from object to object. Begin opens
 * the outer object, the value methods add one member each, and End closes it and hands out the
 * text. The value methods and the Begin calls for nested values go through Separator, which uses
 * the stack of flags in first_ to decide on a comma and writes the key.
 */
#include "app/JsonLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace arena {

namespace {

// The shortest text that reads back as exactly `value` (null where JSON has no number).
template <typename Real>
void AppendShortest(std::string& out, Real value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The longest shortest form of a double, such as -1.7976931348623157e+308, has 24 characters,
    // so 32 are enough and the error code needs no check.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

}  // namespace

JsonLine& JsonLine::Begin() {
    text_.clear();
    first_.clear();
    text_ += '{';
    first_.push_back(true);
    return *this;
}

// The top of first_ belongs to the innermost open object or array, so only its own first value
// goes without a comma. Begin().Int("a", 1).BeginArray("b").Int({}, 2).Int({}, 3) gives
// {"a":1,"b":[2,3 so far. An empty key writes no name, which is how array elements are made.
void JsonLine::Separator(std::string_view key) {
    if (!first_.back()) text_ += ',';
    first_.back() = false;
    if (!key.empty()) {
        text_ += '"';
        AppendEscaped(text_, key);
        text_ += "\":";
    }
}

JsonLine& JsonLine::Int(std::string_view key, long long value) {
    Separator(key);
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    text_.append(buffer, end);
    return *this;
}

JsonLine& JsonLine::Number(std::string_view key, double value) {
    Separator(key);
    AppendNumber(text_, value);
    return *this;
}

JsonLine& JsonLine::Exact(std::string_view key, double value) {
    Separator(key);
    AppendShortest(text_, value);
    return *this;
}

JsonLine& JsonLine::Exact(std::string_view key, float value) {
    Separator(key);
    AppendShortest(text_, value);
    return *this;
}

JsonLine& JsonLine::Raw(std::string_view key, std::string_view json) {
    Separator(key);
    text_ += json;
    return *this;
}

JsonLine& JsonLine::Bool(std::string_view key, bool value) {
    Separator(key);
    text_ += value ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::Text(std::string_view key, std::string_view value) {
    Separator(key);
    text_ += '"';
    AppendEscaped(text_, value);
    text_ += '"';
    return *this;
}

JsonLine& JsonLine::Null(std::string_view key) {
    Separator(key);
    text_ += "null";
    return *this;
}

JsonLine& JsonLine::BeginObject(std::string_view key) {
    Separator(key);
    text_ += '{';
    // Pushed after Separator has run, because the comma before the brace is the parent's business
    // and the new flag is for what goes inside.
    first_.push_back(true);
    return *this;
}

JsonLine& JsonLine::EndObject() {
    text_ += '}';
    first_.pop_back();
    return *this;
}

JsonLine& JsonLine::BeginArray(std::string_view key) {
    Separator(key);
    text_ += '[';
    first_.push_back(true);
    return *this;
}

JsonLine& JsonLine::EndArray() {
    text_ += ']';
    first_.pop_back();
    return *this;
}

// The result refers to the writer's own buffer, so it must be used or copied before the next
// Begin.
const std::string& JsonLine::End() {
    text_ += "}\n";
    first_.clear();
    return text_;
}

void JsonLine::AppendEscaped(std::string& out, std::string_view value) {
    for (const char ch : value) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the test for
        // control characters below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += ch;  // UTF-8 passes through as it is
                }
        }
    }
}

void JsonLine::AppendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[512];  // the longest double in fixed notation has 309 integer digits
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6).ptr;
    // Drop trailing zeros and a bare decimal point: 12.500000 -> 12.5, 3.000000 -> 3.
    while (end > buffer && end[-1] == '0') --end;
    // The zero loop stops at the point at the latest, so 100.000000 becomes 100 and not 1.
    if (end > buffer && end[-1] == '.') --end;
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    // A tiny negative number such as -0.0000001 rounds to -0.000000 and is trimmed to -0.
    if (text == "-0") text = "0";
    out += text;
}

}  // namespace arena
