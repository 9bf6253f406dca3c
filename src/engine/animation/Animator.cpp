/*
 * Turns a shared, read-only controller into motion on one object. Two caches each remember the
 * controller they were made for: the play state, rebuilt at the first access after a swap, and the
 * flat binding tables, rebuilt by Awake, Rebind or the next Advance. Advance settles on a state,
 * moves its clock, writes the pose and then calls the event receivers, which may re-enter through
 * Play or by disabling the animator. A serial number raised at each state entry shows the running
 * step that this happened.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/ConfigError.h"
#include "core/Log.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/animation/Crc32.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// A clip shorter than this counts as a single instant (no division by its length).
constexpr float kMinLength = 1e-6f;
// Wraps of a looping clip whose events one step may fire; a safety net for tiny clips.
constexpr int kMaxLoopsPerStep = 64;

// %g keeps messages short: 0.3 reads "0.3", where std::to_string gives "0.300000".
std::string FormatSeconds(float t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(t));
    return buf;
}
}  // namespace

int Animator::StringToHash(std::string_view name) { return NameHash(name); }

// ---- life cycle ----

void Animator::Awake() {
    // Binding goes first, because the check reads the tables it fills. A missing child costs a
    // warning and its track, but an event no component can receive ends in an exception.
    BindTargets();
    if (const std::string problem = CheckBindings(); !problem.empty()) throw core::ConfigError(problem);
}

void Animator::OnEnable() { gameObject().scene().runtime().enabled().animators.Add(*this); }

void Animator::OnDisable() {
    gameObject().scene().runtime().enabled().animators.Remove(*this);
    // Raises stateSerial_ too, so an event that disables and re-enables the animator within one
    // call still ends the running step.
    ResetToDefaults();
}

// ---- parameters and states ----

void Animator::EnsureState() const {
    // Compares addresses, not contents: after another controller is assigned, even a mere
    // parameter read resets the play state.
    if (stateFor_ == controller.get()) return;
    ResetToDefaults();
}

// Rebuilds params_ in the order of controller->parameters, since one index serves both. Without a
// controller the list stays empty and no state is entered.
void Animator::ResetToDefaults() const {
    stateFor_ = controller.get();
    params_.clear();
    if (!controller) return;
    params_.reserve(controller->parameters.size());
    for (const AnimatorParameter& p : controller->parameters)
        params_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    EnterState(controller->states.empty() ? 0 : controller->defaultState);
}

// Only resets the clock and marks the state fresh; pose and events are left to Advance. The serial
// also rises when the same state is entered again, which a comparison of state_ would miss.
void Animator::EnterState(int state) const {
    state_ = state;
    time_ = 0.0f;
    fresh_ = true;
    ++stateSerial_;
}

// Shared gate of the parameter setters and getters. EnsureState comes first so that params_ has an
// entry for the index returned. An unknown id, a wrong type and a missing controller all give a
// warning and -1, on which setters do nothing and getters return false or 0.
int Animator::ParamIndex(int id, AnimatorParameterType type, const char* what) const {
    EnsureState();
    const int index = controller ? controller->FindParameter(id) : -1;
    if (index < 0 || controller->parameters[static_cast<std::size_t>(index)].type != type) {
        core::Log::Warning(gameObject().Path() + " (Animator): " + what + ": no such parameter (id " +
                           std::to_string(id) + ") in " +
                           (controller ? "'" + controller->name + "'" : std::string("no controller")));
        return -1;
    }
    return index;
}

void Animator::SetTrigger(int id) {
    if (const int i = ParamIndex(id, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0)
        params_[static_cast<std::size_t>(i)].b = true;
}
void Animator::ResetTrigger(int id) {
    if (const int i = ParamIndex(id, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
        params_[static_cast<std::size_t>(i)].b = false;
}
void Animator::SetBool(int id, bool value) {
    if (const int i = ParamIndex(id, AnimatorParameterType::Bool, "SetBool"); i >= 0)
        params_[static_cast<std::size_t>(i)].b = value;
}
bool Animator::GetBool(int id) const {
    const int i = ParamIndex(id, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && params_[static_cast<std::size_t>(i)].b;
}
void Animator::SetFloat(int id, float value) {
    if (const int i = ParamIndex(id, AnimatorParameterType::Float, "SetFloat"); i >= 0)
        params_[static_cast<std::size_t>(i)].f = value;
}
float Animator::GetFloat(int id) const {
    const int i = ParamIndex(id, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? params_[static_cast<std::size_t>(i)].f : 0.0f;
}
void Animator::SetInteger(int id, int value) {
    if (const int i = ParamIndex(id, AnimatorParameterType::Int, "SetInteger"); i >= 0)
        params_[static_cast<std::size_t>(i)].i = value;
}
int Animator::GetInteger(int id) const {
    const int i = ParamIndex(id, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? params_[static_cast<std::size_t>(i)].i : 0;
}
// Unlike the getters, logs nothing and ignores the type, so true does not mean that GetBool, say,
// accepts the id.
bool Animator::HasParameter(int id) const { return controller && controller->FindParameter(id) >= 0; }

void Animator::Play(int stateNameHash, float normalizedTime) {
    EnsureState();
    const int s = controller ? controller->FindStateByHash(stateNameHash) : -1;
    if (s < 0) {
        core::Log::Warning(gameObject().Path() + " (Animator): Play: no state with hash " +
                           std::to_string(stateNameHash));
        return;
    }
    EnterState(s);
    const AnimatorState& st = controller->states[static_cast<std::size_t>(s)];
    // Must follow EnterState, which zeroes the clock. On a 2 s clip 0.25 starts at 0.5 s; a state
    // without a clip has no length to scale and stays at 0.
    if (st.clip >= 0) time_ = normalizedTime * controller->clips[static_cast<std::size_t>(st.clip)].length;
}

Animator::StateInfo Animator::GetCurrentStateInfo() const {
    EnsureState();
    StateInfo info;
    if (!controller || controller->states.empty()) return info;
    const AnimatorState& st = controller->states[static_cast<std::size_t>(state_)];
    info.nameHash = st.nameHash;
    info.time = time_;
    if (st.clip >= 0) {
        const AnimationClip& clip = controller->clips[static_cast<std::size_t>(st.clip)];
        info.length = clip.length;
        info.loop = clip.loop;
    }
    // Without a clip, or with one of almost no length, this is 1 from the start, so an exit time
    // up to 1 is met at once. Otherwise it is not wrapped: 3 s into a looping 2 s clip gives 1.5.
    info.normalizedTime = info.length > kMinLength ? time_ / info.length : 1.0f;
    return info;
}

bool Animator::IsInState(std::string_view stateName) const {
    return controller && GetCurrentStateInfo().nameHash == StringToHash(stateName);
}

// ---- binding ----

void Animator::Rebind() { BindTargets(); }

// Flattens the controller's nested lists into arrays addressed by offsets, so ApplyPose need not
// search for children or components. Clips with 2 and 3 tracks give clipTrackBase_ {0, 2} and five
// targets. If the first clip's two events have 1 and 2 receivers and the second clip's single
// event has 1, clipEventBase_ is {0, 2} and eventCallBase_ {0, 1, 3, 4}.
void Animator::BindTargets() {
    targetsFor_ = controller.get();
    targets_.clear();
    clipTrackBase_.clear();
    calls_.clear();
    eventCallBase_.clear();
    clipEventBase_.clear();
    if (!controller) return;
    for (const AnimationClip& clip : controller->clips) {
        clipTrackBase_.push_back(static_cast<int>(targets_.size()));
        for (const AnimationTrack& track : clip.tracks) {
            TrackTarget target;
            target.transform = track.path.empty() ? &transform() : transform().Find(track.path);
            if (target.transform == nullptr) {
                core::Log::Warning(gameObject().Path() + " (Animator): '" + controller->name + "' clip '" + clip.name +
                                   "': no child '" + track.path + "'; the track is skipped");
            } else {
                GameObject& o = target.transform->gameObject();
                target.rect = o.GetComponent<RectTransform>();
                target.graphic = o.GetComponent<Graphic>();
                target.sprite = o.GetComponent<SpriteRenderer>();
                target.text = o.GetComponent<TextMesh>();
            }
            // Pushed even when the child is missing: ApplyPose finds a target by its track's
            // position, and a gap would shift those after it.
            targets_.push_back(target);
        }
        clipEventBase_.push_back(static_cast<int>(eventCallBase_.size()));
        for (const AnimationEvent& ev : clip.events) {
            eventCallBase_.push_back(static_cast<int>(calls_.size()));
            for (const auto& c : gameObject().components()) {
                if (!c->destroyed() && c->type().FindOperation(ev.function) != nullptr)
                    calls_.push_back({c.get(), ev.function, ev.intParameter});
            }
        }
    }
    // An event's calls end where the next one's begin, so the last event needs this extra offset
    // as its end.
    eventCallBase_.push_back(static_cast<int>(calls_.size()));
}

std::string Animator::CheckBindings() const {
    if (!controller || targetsFor_ != controller.get()) return {};
    std::size_t flat = 0;
    for (const AnimationClip& clip : controller->clips) {
        for (const AnimationEvent& ev : clip.events) {
            // flat runs on across clips in the order BindTargets used; two equal neighbouring
            // offsets mean an event without calls.
            if (eventCallBase_[flat + 1] == eventCallBase_[flat]) {
                return controller->name + ": clip '" + clip.name + "' event at " + FormatSeconds(ev.time) +
                       " s: no component on " + gameObject().Path() + " has an operation '" + ev.function + "'";
            }
            ++flat;
        }
    }
    return {};
}

// ---- playback ----

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const ParamValue& v = params_[static_cast<std::size_t>(c.parameter)];
        const AnimatorParameterType type = controller->parameters[static_cast<std::size_t>(c.parameter)].type;
        const float number = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = v.b; break;
            case ConditionMode::IfNot: ok = !v.b; break;
            case ConditionMode::Greater: ok = number > c.threshold; break;
            case ConditionMode::Less: ok = number < c.threshold; break;
            case ConditionMode::Equals: ok = number == c.threshold; break;
            case ConditionMode::NotEqual: ok = number != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Takes at most one transition per call, so a chain of states needs one step per link. The
// normalised time is the one the previous step reached, as Advance has not moved the clock yet.
bool Animator::TryTransition() {
    const float normalized = GetCurrentStateInfo().normalizedTime;
    for (int pass = 0; pass < 2; ++pass) {
        const int from = pass == 0 ? AnimatorTransition::kAnyState : state_;
        for (const AnimatorTransition& t : controller->transitions) {
            if (t.from != from) continue;
            // Without this, a bool that stays true would restart the state from 0 at each step.
            if (from == AnimatorTransition::kAnyState && t.to == state_ && !t.canTransitionToSelf) continue;
            // With a 2 s clip and exitTime 0.75 this lets the transition through from 1.5 s on.
            if (t.hasExitTime && from != AnimatorTransition::kAnyState && normalized < t.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            // Only the transition taken spends its triggers; one refused by another condition
            // leaves them set for a later step.
            for (const AnimatorCondition& c : t.conditions) {
                if (controller->parameters[static_cast<std::size_t>(c.parameter)].type ==
                    AnimatorParameterType::Trigger) {
                    params_[static_cast<std::size_t>(c.parameter)].b = false;
                }
            }
            EnterState(t.to);
            return true;
        }
    }
    return false;
}

void Animator::ApplyPose(int clipIndex, float time) {
    const AnimationClip& clip = controller->clips[static_cast<std::size_t>(clipIndex)];
    const int base = clipTrackBase_[static_cast<std::size_t>(clipIndex)];
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        const TrackTarget& target = targets_[static_cast<std::size_t>(base) + i];
        if (target.transform == nullptr) continue;
        const std::array<float, 4> v = track.Sample(time);
        switch (track.property) {
            case AnimatedProperty::LocalScale: target.transform->SetLocalScale({v[0], v[1], v[2]}); break;
            case AnimatedProperty::LocalPosition: target.transform->SetLocalPosition({v[0], v[1], v[2]}); break;
            case AnimatedProperty::LocalEulerAngles: target.transform->SetLocalEulerAngles({v[0], v[1], v[2]}); break;
            case AnimatedProperty::AnchoredPosition:
                if (target.rect != nullptr) target.rect->SetAnchoredPosition({v[0], v[1]});
                break;
            case AnimatedProperty::Color:
            case AnimatedProperty::Alpha: {
                // For Alpha the current colour comes in and keeps its red, green and blue; for
                // Color it is replaced whole.
                auto tint = [&](core::Rgba c) {
                    if (track.property == AnimatedProperty::Color) return core::Rgba{v[0], v[1], v[2], v[3]};
                    c.a = v[0];
                    return c;
                };
                if (target.graphic != nullptr) {
                    target.graphic->SetColor(tint(target.graphic->color()));
                } else if (target.sprite != nullptr) {
                    target.sprite->color = tint(target.sprite->color);
                } else if (target.text != nullptr) {
                    target.text->color = tint(target.text->color);
                }
                break;
            }
        }
    }
}

bool Animator::FireEvents(int clipIndex, float from, float to) {
    const AnimationClip& clip = controller->clips[static_cast<std::size_t>(clipIndex)];
    if (clip.events.empty()) return true;
    // Taken before the first call: once a receiver calls Play or disables the animator, the
    // remaining calls belong to a state that is no longer running.
    const std::uint64_t serial = stateSerial_;
    const int eventBase = clipEventBase_[static_cast<std::size_t>(clipIndex)];
    auto fire = [&](std::size_t e) {
        const int first = eventCallBase_[static_cast<std::size_t>(eventBase) + e];
        const int end = eventCallBase_[static_cast<std::size_t>(eventBase) + e + 1];
        for (int c = first; c < end; ++c) {
            calls_[static_cast<std::size_t>(c)].Invoke();
            if (!isActiveAndEnabled() || stateSerial_ != serial) return false;
        }
        return true;
    };
    // A looping clip of almost no length goes this way too, since the code below divides by the
    // length.
    if (!clip.loop || clip.length <= kMinLength) {
        for (std::size_t e = 0; e < clip.events.size(); ++e) {
            const float t = clip.events[e].time;
            if (t > from && t <= to && !fire(e)) return false;
        }
        return true;
    }
    const float length = clip.length;
    // With length 1, an event at 0.25 and a step from 0.9 to 2.3, loops 0 to 2 place the event at
    // 0.25, 1.25 and 2.25, and the last two fire. The max turns a fresh state's negative start
    // into loop 0.
    const int firstLoop = std::max(0, static_cast<int>(std::floor(from / length)));
    const int lastLoop = std::min(firstLoop + kMaxLoopsPerStep, static_cast<int>(std::floor(to / length)));
    for (int loop = firstLoop; loop <= lastLoop; ++loop) {
        for (std::size_t e = 0; e < clip.events.size(); ++e) {
            const float t = static_cast<float>(loop) * length + clip.events[e].time;
            if (t > from && t <= to && !fire(e)) return false;
        }
    }
    return true;
}

// A dt of 0 still tries transitions and writes the pose; the clock stands still and, outside a
// fresh state, no event fires.
void Animator::Advance(float dt) {
    if (!controller || controller->states.empty()) return;
    EnsureState();
    if (targetsFor_ != controller.get()) {
        // A controller assigned from code after Awake: bind and check it now.
        BindTargets();
        if (const std::string problem = CheckBindings(); !problem.empty()) {
            core::Log::Error(gameObject().Path() + " (Animator): " + problem);
            SetEnabled(false);
            return;
        }
    }

    TryTransition();

    const AnimatorState& st = controller->states[static_cast<std::size_t>(state_)];
    // A fresh state fires its events at 0 too.
    const float from = fresh_ ? -1.0f : time_;
    // Cleared before the events run: a receiver that calls Play sets it again, and clearing it
    // afterwards would lose the new state's event at 0.
    fresh_ = false;
    // Kept as a running total, neither wrapped nor capped, because FireEvents and the exit-time
    // test need it; only sampleAt is fitted to the clip.
    time_ += dt * speed * st.speed;
    if (st.clip < 0) return;

    const AnimationClip& clip = controller->clips[static_cast<std::size_t>(st.clip)];
    float sampleAt = time_;
    if (clip.length <= kMinLength) {
        sampleAt = 0.0f;
    } else if (clip.loop) {
        // 2.5 s into a 1 s clip samples 0.5; exactly 2 s samples 0, the start rather than the end.
        sampleAt = std::fmod(time_, clip.length);
    } else {
        sampleAt = std::min(time_, clip.length);
    }
    // The pose goes first so that receivers see this step's values, and so that a state change
    // they make is not followed by a write from the old clip.
    ApplyPose(st.clip, sampleAt);
    FireEvents(st.clip, from, time_);
}

}  // namespace engine
