/*
 * Reads a recording back into memory and supplies the pieces that recorder and replayer must agree
 * on: the input type names and the state check. Load parses the file line by line, first the
 * header, then the frames, then the end line, and throws a RecordingError at the first thing that
 * does not fit. LineReader does the checks on single fields and puts the place in the file into
 * each message, so a Recording that Load returns is complete and its frames are numbered without
 * gaps.
 */
#include "app/Recording.h"

#include <bit>
#include <cstdio>
#include <fstream>

#include "app/Version.h"
#include "characters/CharacterController.h"
#include "characters/EnemyManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace arena {
namespace {

// Used in both directions, for writing and for reading. The names are part of the file format, so
// changing one makes existing recordings with that input unreadable.
constexpr std::pair<engine::InputEventType, std::string_view> kInputNames[] = {
    {engine::InputEventType::TouchDown, "down"},      {engine::InputEventType::TouchMove, "move"},
    {engine::InputEventType::TouchUp, "up"},          {engine::InputEventType::TouchCancel, "cancel"},
    {engine::InputEventType::MouseDown, "mouseDown"}, {engine::InputEventType::MouseUp, "mouseUp"},
    {engine::InputEventType::MouseMove, "mouseMove"}, {engine::InputEventType::Stick, "stick"},
    {engine::InputEventType::ButtonPress, "button"},  {engine::InputEventType::Focus, "focus"},
};

// Reads one line's fields, turning every mismatch into "FILE: PLACE: field 'x': what".
class LineReader {
public:
    // Keeps a reference to `object`, so the parsed line must outlive the reader. `prefix` is the
    // start of each message and ends in ": ".
    LineReader(std::string prefix, const nlohmann::json& object) : prefix_(std::move(prefix)), object_(object) {}

    [[noreturn]] void Fail(std::string_view field, const std::string& what) const {
        throw RecordingError(prefix_ + "field '" + std::string(field) + "': " + what);
    }
    const nlohmann::json& Get(std::string_view field) const {
        const auto it = object_.find(field);
        if (it == object_.end()) Fail(field, "missing");
        return *it;
    }
    bool Has(std::string_view field) const { return object_.contains(field); }
    std::string Text(std::string_view field) const {
        const nlohmann::json& v = Get(field);
        if (!v.is_string()) Fail(field, "expected a text, got " + v.dump());
        return v.get<std::string>();
    }
    long long Whole(std::string_view field, long long min, long long max) const {
        return Whole(field, Get(field), min, max);
    }
    // The parser stores non-negative integers as unsigned, so these are compared with `max` before
    // the conversion: 18446744073709551615 would otherwise turn into -1 and could pass as a small
    // number. `max` must not be negative, as it is converted to unsigned for that test. A value
    // such as 3.0 is refused, since the parser takes it for a floating-point number.
    long long Whole(std::string_view field, const nlohmann::json& v, long long min, long long max) const {
        if (!v.is_number_integer()) Fail(field, "expected a whole number, got " + v.dump());
        long long n = 0;
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(max)) Fail(field, "out of range: " + v.dump());
            n = static_cast<long long>(u);
        } else {
            n = v.get<long long>();
        }
        if (n < min || n > max) Fail(field, "out of range: " + v.dump());
        return n;
    }
    // Integers are accepted as well, because the shortest form of a time of 3.0 seconds is written
    // as 3. The null that stands for a non-finite number is refused.
    double Real(std::string_view field, const nlohmann::json& v) const {
        if (!v.is_number()) Fail(field, "expected a number, got " + v.dump());
        return v.get<double>();
    }
    std::pair<int, int> Screen(std::string_view field) const {
        const nlohmann::json& v = Get(field);
        if (!v.is_array() || v.size() != 2) Fail(field, "expected [width, height], got " + v.dump());
        return {static_cast<int>(Whole(field, v[0], 1, 65535)), static_cast<int>(Whole(field, v[1], 1, 65535))};
    }

private:
    std::string prefix_;
    const nlohmann::json& object_;
};

// The handler catches only the parser's own error and rethrows it with the place in front; the
// RecordingError for a line that is valid JSON but no object passes through unchanged.
nlohmann::json ParseLine(const std::string& where, const std::string& line) {
    try {
        nlohmann::json v = nlohmann::json::parse(line);
        if (!v.is_object()) throw RecordingError(where + "expected a JSON object");
        return v;
    } catch (const nlohmann::json::parse_error& e) {
        throw RecordingError(where + "not JSON (a cut-off or edited line?): " + e.what());
    }
}

std::vector<engine::InputEvent> ReadInputs(const LineReader& r) {
    std::vector<engine::InputEvent> out;
    if (!r.Has("in")) return out;
    const nlohmann::json& list = r.Get("in");
    if (!list.is_array()) r.Fail("in", "expected a list of [type, id, x, y], got " + list.dump());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string field = "in[" + std::to_string(i) + "]";
        const nlohmann::json& e = list[i];
        // Shape and size are tested before the elements are used, so the accesses to e[0] to e[3]
        // below stay within the array.
        if (!e.is_array() || e.size() != 4 || !e[0].is_string())
            r.Fail(field, "expected [type, id, x, y], got " + e.dump());
        const auto type = InputEventFromName(e[0].get<std::string>());
        if (!type) r.Fail(field, "unknown input type " + e[0].dump());
        out.push_back({*type,
                       static_cast<int>(r.Whole(field, e[1], -1000000, 1000000)),
                       {static_cast<float>(r.Real(field, e[2])), static_cast<float>(r.Real(field, e[3]))}});
    }
    return out;
}

}  // namespace

std::string_view InputEventName(engine::InputEventType type) {
    for (const auto& [t, name] : kInputNames) {
        if (t == type) return name;
    }
    // Not a name in the table, so a recording that contains it is refused on loading as an unknown
    // input type.
    return "?";
}

std::optional<engine::InputEventType> InputEventFromName(std::string_view name) {
    for (const auto& [t, n] : kInputNames) {
        if (n == name) return t;
    }
    return std::nullopt;
}

// Pads with zeros to 16 digits, which with the terminator fill `out` exactly. The fixed width
// matters because the replayer compares checks as text.
void FormatCheck(std::uint64_t check, char (&out)[17]) {
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(check));
}

// Feeds six 32-bit values per character into the hash, in roster order, so the same characters in
// another order give another result. Coordinates go in as their bit patterns: a difference in the
// last bit shows, and 0.0 and -0.0 count as different. A roster without characters returns the
// starting constant, which tells it apart from the 0 for no roster.
std::uint64_t StateCheck() {
    EnemyManager* roster = EnemyManager::Instance();
    if (roster == nullptr) return 0;
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto mix = [&h](std::uint32_t v) {
        // Takes the lowest byte first by shifting, so the hash does not depend on the machine's
        // byte order. The multiplication is meant to wrap at 64 bits.
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    for (const CharacterController* c : roster->enemies()) {
        const core::Vec3 p = c->gameObject().transform().position();
        mix(std::bit_cast<std::uint32_t>(p.x));
        mix(std::bit_cast<std::uint32_t>(p.y));
        mix(std::bit_cast<std::uint32_t>(p.z));
        mix(static_cast<std::uint32_t>(c->_Level));
        mix(static_cast<std::uint32_t>(c->_Points));
        mix(c->_Dead ? 1u : 0u);
    }
    return h;
}

Recording Recording::Load(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecordingError(name + ": cannot be read");
    Recording rec;
    std::string line;
    if (!std::getline(in, line) || line.empty()) throw RecordingError(name + ": empty, not a recording");

    // The header.
    {
        const nlohmann::json header = ParseLine(name + ": line 1 (header): ", line);
        const LineReader r(name + ": header: ", header);
        // The test for presence must come first, because operator[] on a const JSON object
        // requires the key to exist.
        if (!header.contains("recording") || header["recording"] != "arena") {
            throw RecordingError(name + ": header: not an arena recording (no \"recording\":\"arena\")");
        }
        // The wide range lets a file of another format get as far as the message about versions
        // below, instead of failing here as out of range.
        const long long format = r.Whole("format", 0, 1 << 30);
        rec.version = r.Text("version");
        if (format != kFormat || rec.version != kVersion) {
            throw RecordingError(name + ": header: recorded by arena " + rec.version + " (format " +
                                 std::to_string(format) + "); this is arena " + std::string(kVersion) + " (format " +
                                 std::to_string(kFormat) +
                                 "), and a round replays exactly only on the version that recorded it");
        }
        rec.mode = r.Text("mode");
        if (rec.mode != "window" && rec.mode != "sim")
            r.Fail("mode", "expected \"window\" or \"sim\", got \"" + rec.mode + "\"");
        const nlohmann::json& seed = r.Get("seed");
        // Whole cannot be used, as its results stop at the top of long long while a seed may be as
        // large as 2^64 - 1. A larger number is parsed as floating point and refused here.
        if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<long long>() >= 0)) {
            r.Fail("seed", "expected a whole number from 0, got " + seed.dump());
        }
        rec.seed = seed.get<std::uint64_t>();
        std::tie(rec.screenWidth, rec.screenHeight) = r.Screen("screen");
        rec.scene = static_cast<int>(r.Whole("scene", 0, 1 << 20));
        const nlohmann::json& store = r.Get("store");
        if (!store.is_object()) r.Fail("store", "expected an object of stored settings, got " + store.dump());
        for (const auto& [key, value] : store.items()) {
            rec.store.emplace_back(key, static_cast<int>(r.Whole("store." + key, value, INT32_MIN, INT32_MAX)));
        }
        if (header.contains("options")) rec.options = header["options"];
    }

    // The frames, then the end line.
    int lineNumber = 1;
    bool ended = false;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty()) continue;
        // The index the next frame must have, which is also the number of frames read so far; the
        // checks of the end line and of "f" both rely on it.
        const int frame = static_cast<int>(rec.frames.size());
        const std::string where =
            name + ": line " + std::to_string(lineNumber) + " (frame " + std::to_string(frame) + "): ";
        // Tested before parsing, so text after the end line gets this message even if it is not
        // JSON.
        if (ended) throw RecordingError(where + "more lines after the end line");
        const nlohmann::json v = ParseLine(where, line);
        const LineReader r(name + ": frame " + std::to_string(frame) + ": ", v);
        if (v.contains("end")) {
            const long long frames = r.Whole("frames", 0, INT32_MAX);
            if (frames != frame) {
                r.Fail("frames", "the end line says " + std::to_string(frames) + " frames, the file holds " +
                                     std::to_string(frame));
            }
            ended = true;
            continue;
        }
        // Finds lost, doubled and swapped lines: if the line of frame 3 is gone, the next one says
        // 4 where 3 is expected.
        if (r.Whole("f", 0, INT32_MAX) != frame) {
            r.Fail("f",
                   "expected frame " + std::to_string(frame) + ", got " + v["f"].dump() + " (a line lost or moved?)");
        }
        RecordedFrame f;
        f.time = r.Real("t", r.Get("t"));
        // Two frames with equal times are allowed; only a step back is refused.
        if (!rec.frames.empty() && f.time < rec.frames.back().time) r.Fail("t", "the clock runs backwards");
        if (r.Has("screen")) f.screen = r.Screen("screen");
        f.inputs = ReadInputs(r);
        // Without "ev" the events stay an empty array, which is what the replayer compares a frame
        // without events against.
        if (r.Has("ev")) {
            f.events = r.Get("ev");
            if (!f.events.is_array()) r.Fail("ev", "expected a list of events, got " + f.events.dump());
        }
        f.check = r.Text("check");
        rec.frames.push_back(std::move(f));
    }
    if (!ended && rec.frames.empty()) throw RecordingError(name + ": truncated: no frame follows the header");
    if (!ended) {
        throw RecordingError(name + ": truncated after frame " +
                             std::to_string(static_cast<int>(rec.frames.size()) - 1) +
                             ": the end line is missing (the recording was cut off)");
    }
    // Reached when an end line with a count of 0 follows the header directly.
    if (rec.frames.empty()) throw RecordingError(name + ": holds no frames");
    return rec;
}

}  // namespace arena
