#include "engine/animation/AnimatorControllerLoader.h"


#include <nlohmann/json.hpp>

#include "engine/scene/Json.h"

#include "core/FileText.h"
#include "engine/AssetLoadError.h"
#include "engine/animation/Crc32.h"

namespace engine {
namespace {

using json = engine::Json;

/// Reads one controller document, keeping the JSON pointer of where it is for messages.
class Reader {
public:
    explicit Reader(std::string_view source) : source_(source) {}

    // Builds messages such as "hero.json: /clips/0/length: negative length"; the root's empty
    // place is shown as "/". Being noreturn, it lets callers use a value straight after a failed
    // check and lets ParseProperty end without a return.
    [[noreturn]] void Fail(const std::string& place, const std::string& what) const {
        throw AssetLoadError(source_ + ": " + (place.empty() ? "/" : place) + ": " + what);
    }

    // A key that is present but null counts as found here, so the caller's type check reports it.
    // The reference points into obj and lasts no longer than the document.
    const json& Member(const json& obj, const std::string& place, const char* key) const {
        const auto it = obj.find(key);
        if (it == obj.end()) Fail(place, std::string("missing \"") + key + "\"");
        return *it;
    }
    // Treats null like an absent key, so writing null in the document selects the default.
    const json* Optional(const json& obj, const char* key) const {
        const auto it = obj.find(key);
        return it == obj.end() || it->is_null() ? nullptr : &*it;
    }
    void ExpectObject(const json& v, const std::string& place) const {
        if (!v.is_object()) Fail(place, "expected an object");
    }
    // An absent or null optional list yields the shared empty array, so callers can loop without a
    // special case. It is static because a reference is returned. For a required list, absence and
    // null are both errors.
    const json& Array(const json& obj, const std::string& place, const char* key, bool required) const {
        static const json empty = [] {
            const JsonArena::Scope heap(nullptr);  // outlives any load
            return json::array();
        }();
        const json* v = required ? &Member(obj, place, key) : Optional(obj, key);
        if (v == nullptr) return empty;
        if (!v->is_array()) Fail(place + "/" + key, "expected an array");
        return *v;
    }
    std::string String(const json& obj, const std::string& place, const char* key) const {
        const json& v = Member(obj, place, key);
        if (!v.is_string()) Fail(place + "/" + key, "expected a string");
        return v.get<std::string>();
    }
    // Accepts whole numbers as well as fractions, so 1 and 1.0 read alike.
    float Number(const json& v, const std::string& place) const {
        if (!v.is_number()) Fail(place, "expected a number");
        return v.get<float>();
    }
    float Number(const json& obj, const std::string& place, const char* key, float fallback) const {
        const json* v = Optional(obj, key);
        return v == nullptr ? fallback : Number(*v, place + "/" + key);
    }
    bool Bool(const json& obj, const std::string& place, const char* key, bool fallback) const {
        const json* v = Optional(obj, key);
        if (v == nullptr) return fallback;
        if (!v->is_boolean()) Fail(place + "/" + key, "expected true or false");
        return v->get<bool>();
    }

    // At("/clips/2", "tracks", 0) gives "/clips/2/tracks/0"; with the root's empty place the
    // result still starts with a slash.
    static std::string At(const std::string& place, const char* key, std::size_t index) {
        return place + "/" + key + "/" + std::to_string(index);
    }

    AnimatorController Read(const json& root) const;

private:
    void ReadParameters(const json& root, AnimatorController& c) const;
    void ReadClips(const json& root, AnimatorController& c) const;
    void ReadStates(const json& root, AnimatorController& c) const;
    void ReadTransitions(const json& root, AnimatorController& c) const;
    int StateIndex(const AnimatorController& c, const std::string& name, const std::string& place) const;

    std::string source_;
};

// Matching is exact and case-sensitive. An unknown name fails with the list of accepted ones,
// which has to be kept in step with the tests above it.
AnimatedProperty ParseProperty(const Reader& r, const std::string& name, const std::string& place) {
    if (name == "scale") return AnimatedProperty::LocalScale;
    if (name == "position") return AnimatedProperty::LocalPosition;
    if (name == "rotation") return AnimatedProperty::LocalEulerAngles;
    if (name == "anchoredPosition") return AnimatedProperty::AnchoredPosition;
    if (name == "color") return AnimatedProperty::Color;
    if (name == "alpha") return AnimatedProperty::Alpha;
    r.Fail(place, "unknown property '" + name + "' (scale, position, rotation, anchoredPosition, color, alpha)");
}

// Runs first, since conditions look parameters up in the finished list. List order becomes the
// index that conditions store.
void Reader::ReadParameters(const json& root, AnimatorController& c) const {
    const json& params = Array(root, "", "parameters", false);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const std::string place = At("", "parameters", i);
        const json& p = params[i];
        ExpectObject(p, place);
        AnimatorParameter out;
        out.name = String(p, place, "name");
        out.id = NameHash(out.name);
        const std::string type = String(p, place, "type");
        // Not used for a trigger, which therefore starts unset whatever the document gives as its
        // default.
        const json* def = Optional(p, "default");
        if (type == "trigger") {
            out.type = AnimatorParameterType::Trigger;
        } else if (type == "bool") {
            out.type = AnimatorParameterType::Bool;
            out.defaultBool = Bool(p, place, "default", false);
        } else if (type == "float") {
            out.type = AnimatorParameterType::Float;
            out.defaultFloat = def != nullptr ? Number(*def, place + "/default") : 0.0f;
        } else if (type == "int") {
            out.type = AnimatorParameterType::Int;
            // A fraction is refused rather than cut off, and 2.0 is refused too, because the
            // parser stores it as a floating-point number.
            if (def != nullptr && !def->is_number_integer()) Fail(place + "/default", "expected an integer");
            out.defaultInt = def != nullptr ? def->get<int>() : 0;
        } else {
            Fail(place + "/type", "unknown parameter type '" + type + "' (trigger, bool, float, int)");
        }
        for (const AnimatorParameter& other : c.parameters) {
            if (other.name == out.name) Fail(place + "/name", "parameter '" + out.name + "' is declared twice");
        }
        c.parameters.push_back(std::move(out));
    }
}

// Each clip's length is read before its tracks and events, whose times are checked against it.
// Lists keep the document's order, and times that run backwards are an error rather than being
// sorted.
void Reader::ReadClips(const json& root, AnimatorController& c) const {
    const json& clips = Array(root, "", "clips", false);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const std::string place = At("", "clips", i);
        const json& j = clips[i];
        ExpectObject(j, place);
        AnimationClip clip;
        clip.name = String(j, place, "name");
        clip.length = Number(Member(j, place, "length"), place + "/length");
        // Validate tests this again, but only here is the place in the document known.
        if (clip.length < 0.0f) Fail(place + "/length", "negative length");
        clip.loop = Bool(j, place, "loop", false);
        const json& tracks = Array(j, place, "tracks", false);
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            const std::string tp = At(place, "tracks", t);
            const json& tj = tracks[t];
            ExpectObject(tj, tp);
            AnimationTrack track;
            // Without a path the track drives the animator's own object.
            if (const json* path = Optional(tj, "path")) {
                if (!path->is_string()) Fail(tp + "/path", "expected a string");
                track.path = path->get<std::string>();
            }
            track.property = ParseProperty(*this, String(tj, tp, "property"), tp + "/property");
            const int count = ValueCount(track.property);
            const json& keys = Array(tj, tp, "keys", true);
            if (keys.empty()) Fail(tp + "/keys", "a track needs at least one key");
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const std::string kp = At(tp, "keys", k);
                ExpectObject(keys[k], kp);
                AnimationKey key;
                key.time = Number(Member(keys[k], kp, "t"), kp + "/t");
                // Both ends are allowed: a 2 s clip may have keys at 0 and at 2.
                if (key.time < 0.0f || key.time > clip.length) Fail(kp + "/t", "key time outside the clip's length");
                // Equal times pass, which is how a track makes a sudden jump.
                if (!track.keys.empty() && key.time < track.keys.back().time) Fail(kp + "/t", "keys out of time order");
                const json& v = Member(keys[k], kp, "v");
                // A single value may be written bare, as 0.5, or as a list of one, [0.5], which
                // takes the other branch.
                if (count == 1 && v.is_number()) {
                    key.value[0] = v.get<float>();
                } else {
                    // Colours may leave out alpha (opaque).
                    const bool ok = v.is_array() && (static_cast<int>(v.size()) == count ||
                                                     (track.property == AnimatedProperty::Color && v.size() == 3));
                    if (!ok) Fail(kp + "/v", "expected " + std::to_string(count) + " numbers");
                    // Set before the loop so that a fourth number overwrites it: [1, 0, 0] becomes
                    // {1, 0, 0, 1}, while [1, 0, 0, 0.5] keeps its 0.5.
                    if (track.property == AnimatedProperty::Color) key.value[3] = 1.0f;
                    for (std::size_t n = 0; n < v.size(); ++n)
                        key.value[n] = Number(v[n], kp + "/v/" + std::to_string(n));
                }
                track.keys.push_back(key);
            }
            clip.tracks.push_back(std::move(track));
        }
        const json& events = Array(j, place, "events", false);
        for (std::size_t e = 0; e < events.size(); ++e) {
            const std::string ep = At(place, "events", e);
            ExpectObject(events[e], ep);
            AnimationEvent ev;
            ev.time = Number(Member(events[e], ep, "time"), ep + "/time");
            if (ev.time < 0.0f || ev.time > clip.length) Fail(ep + "/time", "event time outside the clip's length");
            if (!clip.events.empty() && ev.time < clip.events.back().time)
                Fail(ep + "/time", "events out of time order");
            ev.function = String(events[e], ep, "function");
            if (ev.function.empty()) Fail(ep + "/function", "empty operation name");
            if (const json* arg = Optional(events[e], "intParameter")) {
                if (!arg->is_number_integer()) Fail(ep + "/intParameter", "expected a whole number");
                ev.intParameter = arg->get<int>();
            }
            clip.events.push_back(std::move(ev));
        }
        // States refer to clips by name, so a repeated name would make that reference ambiguous.
        // The clip is appended after the test and cannot match itself.
        for (const AnimationClip& other : c.clips) {
            if (other.name == clip.name) Fail(place + "/name", "clip '" + clip.name + "' is declared twice");
        }
        c.clips.push_back(std::move(clip));
    }
}

// Needs the clips in place, because a state's clip name is turned into an index here.
void Reader::ReadStates(const json& root, AnimatorController& c) const {
    const json& states = Array(root, "", "states", true);
    if (states.empty()) Fail("/states", "a controller needs at least one state");
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string place = At("", "states", i);
        const json& s = states[i];
        ExpectObject(s, place);
        AnimatorState st;
        st.name = String(s, place, "name");
        // A transition's "from" uses the same string for any state, so a state of that name could
        // not be told apart from it.
        if (st.name == "*") Fail(place + "/name", "'*' is reserved for any state");
        st.nameHash = NameHash(st.name);
        // With no clip, or null, st.clip keeps its initial -1 and the state plays nothing. The
        // same -1 shows below that a given name matched no clip.
        if (Optional(s, "clip") != nullptr) {
            const std::string clip = String(s, place, "clip");
            for (std::size_t k = 0; k < c.clips.size(); ++k) {
                if (c.clips[k].name == clip) st.clip = static_cast<int>(k);
            }
            if (st.clip < 0) Fail(place + "/clip", "unknown clip '" + clip + "'");
        }
        st.speed = Number(s, place, "speed", 1.0f);
        if (c.FindState(st.name) >= 0) Fail(place + "/name", "state '" + st.name + "' is declared twice");
        c.states.push_back(std::move(st));
    }
    // Resolved after the loop, so it may name a state at any position; when it is left out, the
    // first state is the default.
    if (Optional(root, "defaultState") != nullptr) {
        c.defaultState = StateIndex(c, String(root, "", "defaultState"), "/defaultState");
    }
}

int Reader::StateIndex(const AnimatorController& c, const std::string& name, const std::string& place) const {
    const int index = c.FindState(name);
    if (index < 0) Fail(place, "unknown state '" + name + "'");
    return index;
}

// Order matters here: playback takes the first transition that fits, so an earlier entry wins over
// a later one with the same source.
void Reader::ReadTransitions(const json& root, AnimatorController& c) const {
    const json& transitions = Array(root, "", "transitions", false);
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const std::string place = At("", "transitions", i);
        const json& t = transitions[i];
        ExpectObject(t, place);
        AnimatorTransition tr;
        const std::string from = String(t, place, "from");
        tr.from = from == "*" ? AnimatorTransition::kAnyState : StateIndex(c, from, place + "/from");
        tr.to = StateIndex(c, String(t, place, "to"), place + "/to");
        // The key's presence is what turns the exit time on, so an exitTime of 0 is not the same
        // as leaving it out.
        if (const json* exit = Optional(t, "exitTime")) {
            tr.hasExitTime = true;
            tr.exitTime = Number(*exit, place + "/exitTime");
        }
        tr.canTransitionToSelf = Bool(t, place, "canTransitionToSelf", false);
        const json& conditions = Array(t, place, "conditions", false);
        for (std::size_t k = 0; k < conditions.size(); ++k) {
            const std::string cp = At(place, "conditions", k);
            const json& cj = conditions[k];
            ExpectObject(cj, cp);
            AnimatorCondition cond;
            const std::string name = String(cj, cp, "parameter");
            cond.parameter = c.FindParameter(NameHash(name));
            // The lookup goes by hash, so the name is compared as well: an undeclared name that
            // happens to share a declared parameter's hash would otherwise bind to it.
            if (cond.parameter < 0 || c.parameters[static_cast<std::size_t>(cond.parameter)].name != name) {
                std::string declared;
                for (const AnimatorParameter& p : c.parameters) declared += (declared.empty() ? "" : ", ") + p.name;
                Fail(cp + "/parameter",
                     "unknown parameter '" + name + "' (declared: " + (declared.empty() ? "none" : declared) + ")");
            }
            const AnimatorParameterType type = c.parameters[static_cast<std::size_t>(cond.parameter)].type;
            // The default suits triggers and bools. A float or int condition without a mode also
            // gets If, which Validate then refuses.
            const std::string mode = Optional(cj, "mode") != nullptr ? String(cj, cp, "mode") : std::string("if");
            if (mode == "if") {
                cond.mode = ConditionMode::If;
            } else if (mode == "ifNot") {
                cond.mode = ConditionMode::IfNot;
            } else if (mode == "greater") {
                cond.mode = ConditionMode::Greater;
            } else if (mode == "less") {
                cond.mode = ConditionMode::Less;
            } else if (mode == "equals") {
                cond.mode = ConditionMode::Equals;
            } else if (mode == "notEqual") {
                cond.mode = ConditionMode::NotEqual;
            } else {
                Fail(cp + "/mode", "unknown mode '" + mode + "' (if, ifNot, greater, less, equals, notEqual)");
            }
            // Numeric parameters must state a threshold, even 0; for bools and triggers it is not
            // read.
            const bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
            if (numeric) {
                cond.threshold = Number(Member(cj, cp, "threshold"), cp + "/threshold");
            }
            tr.conditions.push_back(cond);
        }
        c.transitions.push_back(std::move(tr));
    }
}

// The order of the four calls is fixed by their references: states need clips, and transitions
// need both states and parameters. The source becomes the controller's name, which the animator's
// own messages show.
AnimatorController Reader::Read(const json& root) const {
    ExpectObject(root, "");
    AnimatorController c;
    c.name = source_;
    ReadParameters(root, c);
    ReadClips(root, c);
    ReadStates(root, c);
    ReadTransitions(root, c);
    // Catches what the reader does not check itself (a condition mode that does not fit its
    // parameter, a transition with neither conditions nor exit time).
    if (const std::string problem = c.Validate(); !problem.empty()) Fail("", problem);
    return c;
}

}  // namespace

// Catches the JSON library's exceptions in two stages, parsing and reading, and rethrows them as
// AssetLoadError with the source in front. Errors raised by Fail already have that form and pass
// through.
std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view text, std::string_view source) {
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {  // a syntax error, or a number too large (1e999)
        throw AssetLoadError(std::string(source) + ": " + e.what());
    }
    Reader reader(source);
    try {
        // The result copies its strings and numbers out of the document, so root may go when this
        // returns.
        return std::make_shared<AnimatorController>(reader.Read(root));
    } catch (const json::exception& e) {
        // A value of the right kind but out of range (an int default of 1e20, say).
        throw AssetLoadError(std::string(source) + ": " + e.what());
    }
}

std::shared_ptr<AnimatorController> LoadAnimatorController(const std::string& path) {
    std::error_code error;
    const std::optional<std::string> text = core::ReadFileText(path, error);
    if (!text) throw AssetLoadError(path + ": animation controller: no such file or it cannot be read");
    return ParseAnimatorController(*text, path);
}

}  // namespace engine
