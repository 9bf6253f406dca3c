/*
 * Holds the passive side of the state machine: sampling a track at a time, looking up parameters
 * and states, and checking that a controller fits together. The playback code uses the stored
 * indices without range checks of its own, so Validate has to pass before a controller is played.
 * Lookups scan in list order, return the first match and give -1 when there is none.
 */
#include "engine/animation/AnimatorController.h"

#include <string>

namespace engine {

int ValueCount(AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::LocalScale:
        case AnimatedProperty::LocalPosition:
        case AnimatedProperty::LocalEulerAngles: return 3;
        case AnimatedProperty::AnchoredPosition: return 2;
        case AnimatedProperty::Color: return 4;
        case AnimatedProperty::Alpha: return 1;
    }
    // Reached only by a value outside the enum; 4 is the full size of a key's value array.
    return 4;
}

// A track without keys gives four zeros. Otherwise the keys must be in ascending time, or the scan
// below stops at the wrong pair.
std::array<float, 4> AnimationTrack::Sample(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Few keys per track: a linear scan beats a binary search here.
    std::size_t i = 1;
    while (keys[i].time < time) ++i;
    // The scan leaves a.time < time <= b.time. Keys of 10 at 1 s and 20 at 3 s give 12.5 at 1.5 s,
    // with f = 0.25. Of two keys at the same time, the first is met at exactly that time and the
    // second governs from just after it, which makes a jump.
    const AnimationKey& a = keys[i - 1];
    const AnimationKey& b = keys[i];
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    std::array<float, 4> out{};
    // Blends all four slots whatever the property; slots that are zero in both keys stay zero.
    for (std::size_t k = 0; k < 4; ++k) out[k] = a.value[k] + (b.value[k] - a.value[k]) * f;
    return out;
}

int AnimatorController::FindParameter(int id) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindStateByHash(int nameHash) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].nameHash == nameHash) return static_cast<int>(i);
    }
    return -1;
}

// Stops at the first problem found, so later checks may build on earlier ones, as when a
// condition's parameter is range-checked before its type is read.
std::string AnimatorController::Validate() const {
    const int stateCount = static_cast<int>(states.size());
    const int clipCount = static_cast<int>(clips.size());
    const int paramCount = static_cast<int>(parameters.size());
    if (stateCount == 0) return "no states";
    if (defaultState < 0 || defaultState >= stateCount)
        return "default state " + std::to_string(defaultState) + " does not exist";
    for (int s = 0; s < stateCount; ++s) {
        const AnimatorState& st = states[static_cast<std::size_t>(s)];
        // -1 is allowed and means a state without a clip.
        if (st.clip < -1 || st.clip >= clipCount)
            return "state '" + st.name + "': clip " + std::to_string(st.clip) + " does not exist";
    }
    for (const AnimationClip& c : clips) {
        // Written as a negation so that NaN, which fails any comparison, is rejected as well.
        if (!(c.length >= 0.0f)) return "clip '" + c.name + "': negative length";
        for (const AnimationTrack& t : c.tracks) {
            for (std::size_t k = 1; k < t.keys.size(); ++k) {
                if (t.keys[k].time < t.keys[k - 1].time)
                    return "clip '" + c.name + "': track '" + t.path + "': keys out of time order";
            }
        }
        for (std::size_t e = 0; e < c.events.size(); ++e) {
            const AnimationEvent& ev = c.events[e];
            if (ev.time < 0.0f || ev.time > c.length)
                return "clip '" + c.name + "': event '" + ev.function + "' outside the clip";
            if (e > 0 && ev.time < c.events[e - 1].time) return "clip '" + c.name + "': events out of time order";
            if (ev.function.empty()) return "clip '" + c.name + "': event without an operation name";
        }
    }
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        const std::string where = "transition " + std::to_string(i);
        if (t.from < AnimatorTransition::kAnyState || t.from >= stateCount)
            return where + ": source state does not exist";
        if (t.to < 0 || t.to >= stateCount) return where + ": target state does not exist";
        // ConditionsHold is true for an empty list, so such a transition would be taken as soon as
        // its source state is looked at.
        if (t.conditions.empty() && !t.hasExitTime) return where + ": needs a condition or an exit time";
        for (const AnimatorCondition& c : t.conditions) {
            if (c.parameter < 0 || c.parameter >= paramCount)
                return where + ": condition on a parameter that does not exist";
            const AnimatorParameterType type = parameters[static_cast<std::size_t>(c.parameter)].type;
            // Triggers take If alone, bools also IfNot, floats just Greater and Less, and ints the
            // four comparisons.
            const bool ok =
                (type == AnimatorParameterType::Trigger && c.mode == ConditionMode::If) ||
                (type == AnimatorParameterType::Bool &&
                 (c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot)) ||
                (type == AnimatorParameterType::Float &&
                 (c.mode == ConditionMode::Greater || c.mode == ConditionMode::Less)) ||
                (type == AnimatorParameterType::Int && c.mode != ConditionMode::If && c.mode != ConditionMode::IfNot);
            if (!ok)
                return where + ": condition mode does not fit parameter '" +
                       parameters[static_cast<std::size_t>(c.parameter)].name + "'";
        }
    }
    return {};
}

}  // namespace engine
