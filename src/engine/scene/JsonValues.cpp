/*
 * Converts parsed JSON values into the engine's numbers, vectors, rotations and colours, and words
 * a value for messages. The converters return an empty optional for a wrong kind, length or range
 * instead of throwing or clamping. Vectors, rotations and array colours all read their components
 * through the same float conversion, so one bad component rejects the whole value.
 */
#include "engine/scene/JsonValues.h"

#include <cmath>
#include <limits>

namespace engine::json_values {

std::string Describe(const Json& v) {
    auto clip = [](std::string s) {
        // 37 characters plus the dots make 40; for strings the count includes the quotes and
        // escapes that dump adds.
        if (s.size() > 40) s = s.substr(0, 37) + "...";
        return s;
    };
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case Json::value_t::string: return "a string (" + clip(v.dump()) + ")";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number (" + clip(v.dump()) + ")";
        case Json::value_t::array:
            return v.size() == 1 ? "an array of 1 value" : "an array of " + std::to_string(v.size()) + " values";
        case Json::value_t::object: return "an object";
        default: return "a value of another kind";
    }
}

std::optional<float> Float(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // Checked while still a double: 1e39 is finite here but has no float value to be cast to.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<int> Int(const Json& v) {
    if (v.is_number_integer()) {
        // nlohmann counts unsigned values as integers too. They are compared unsigned, since
        // 18446744073709551615 read as int64 would become -1 and pass.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return static_cast<int>(u);
        }
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Whole floats count as integers: 3.0 gives 3, 2.5 is refused. NaN fails the first
        // comparison, infinities the range.
        if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(d);
    }
    return std::nullopt;
}

namespace {

// Accepts minCount to N numbers. Elements past the array's end keep what the caller put in `out`;
// after a failure it may be partly overwritten.
template <std::size_t N> bool Numbers(const Json& v, float (&out)[N], std::size_t minCount = N) {
    if (!v.is_array() || v.size() < minCount || v.size() > N) return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const auto f = Float(v[i]);
        if (!f) return false;
        out[i] = *f;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<core::Vec2> Vec2(const Json& v) {
    float f[2];
    if (!Numbers(v, f)) return std::nullopt;
    return core::Vec2{f[0], f[1]};
}

std::optional<core::Vec3> Vec3(const Json& v) {
    float f[3];
    if (!Numbers(v, f)) return std::nullopt;
    return core::Vec3{f[0], f[1], f[2]};
}

std::optional<core::Quat> EulerRotation(const Json& v) {
    const auto e = Vec3(v);
    if (!e) return std::nullopt;
    return core::Quat::Euler(*e);
}

std::optional<core::Rgba> Color(const Json& v) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // The length check also guarantees that every digit read below has its partner.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
        float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // "#FF8000" gives 1, 128/255 (about 0.502) and 0; without a fourth pair alpha stays 1.
        for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return core::Rgba{c[0], c[1], c[2], c[3]};
    }
    // Array components are taken as they are, neither divided by 255 nor clamped; three numbers
    // leave alpha at 1.
    float f[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (!Numbers(v, f, 3)) return std::nullopt;
    return core::Rgba{f[0], f[1], f[2], f[3]};
}

// Escapes a key for use as one JSON Pointer segment: "a/b~c" becomes "a~1b~0c". A single pass
// keeps the '~' it writes from being escaped again.
std::string PointerKey(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine::json_values
