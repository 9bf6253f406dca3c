#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/EnabledList.h"
#include "engine/PersistentCall.h"
#include "engine/animation/AnimatorController.h"

namespace engine {

class Graphic;
class RectTransform;
class SpriteRenderer;
class TextMesh;

enum class AnimatorUpdateMode {
    Normal,        ///< game time: freezes with the time scale
    UnscaledTime,  ///< real time
};

/// Plays an AnimatorController on its object: parameters addressed by the hash of their
/// names, one current state whose clip tweens properties of the object and its children, and
/// transitions between states.
///
/// Once a frame, after the routines (AnimationSystem), an enabled animator on an active object:
///   1. takes the first transition whose conditions hold (any-state transitions first, then
///      those of the current state, each in the controller's order), consuming its triggers,
///      and restarts at time 0 in the target state;
///   2. advances the state's time by the frame's delta x speed (0 while game time is frozen);
///   3. writes the clip's values at that time (a looping clip wraps, another holds its end);
///   4. fires the clip's events that playback passed: (previous time, new time], so an event at
///      the clip's end fires exactly once, in the frame the end is reached.
/// A trigger stays set until a transition consumes it; bools keep their value. Disabling the
/// animator (or deactivating its object) stops it and resets it: parameters to their
/// defaults, the default state from time 0. So enabling it plays the default state afresh.
class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    template <class V> static void Fields(V& v) {
        v("controller", &Animator::controller);
        v("speed", &Animator::speed);
        v("updateMode", &Animator::updateMode);
    }

    /// The id of a parameter or state name: its CRC-32 as an int.
    static int StringToHash(std::string_view name);

    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    void SetFloat(int id, float value);
    float GetFloat(int id) const;
    void SetInteger(int id, int value);
    int GetInteger(int id) const;
    bool HasParameter(int id) const;

    /// Jumps to the state with that name hash at a normalised time (0 = start).
    void Play(int stateNameHash, float normalizedTime = 0.0f);
    void Play(std::string_view stateName, float normalizedTime = 0.0f) {
        Play(StringToHash(stateName), normalizedTime);
    }

    struct StateInfo {
        int nameHash = 0;
        float time = 0.0f;            ///< seconds since the state started
        float normalizedTime = 0.0f;  ///< time / clip length (grows past 1 on a held clip)
        float length = 0.0f;
        bool loop = false;
    };
    StateInfo GetCurrentStateInfo() const;
    bool IsInState(std::string_view stateName) const;

    /// One step as described above; AnimationSystem calls it. `dt` is in seconds.
    void Advance(float dt);

    /// Empty when every event of the controller reaches an operation of a component on this
    /// object, else the first one that does not ("controller: clip 'X' event at 0.3 s: ...").
    std::string CheckBindings() const;
    /// Looks up the tracks' targets and the events' receivers again (after the object's
    /// children or components changed).
    void Rebind();

    /// Every enabled animator on an active object, in no particular order.
    static const std::vector<Animator*>& all() { return EnabledComponents::Current().animators.items(); }
    bool registered() const { return enabledSlot_ >= 0; }

private:
    friend struct LifeCycle;
    template <class> friend class EnabledList;
    /// Binds tracks and events; an event without a receiver is a configuration error.
    void Awake();
    void OnEnable();
    void OnDisable();

    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct TrackTarget {
        Transform* transform = nullptr;
        RectTransform* rect = nullptr;
        Graphic* graphic = nullptr;
        SpriteRenderer* sprite = nullptr;
        TextMesh* text = nullptr;
    };

    /// Makes the parameters and state fit the current controller (no-op when they do).
    void EnsureState() const;
    void BindTargets();
    void ResetToDefaults() const;
    void EnterState(int state) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool TryTransition();
    void ApplyPose(int clipIndex, float time);
    /// False when an event disabled the animator or changed its state (stop this step).
    bool FireEvents(int clipIndex, float from, float to);
    int ParamIndex(int id, AnimatorParameterType type, const char* what) const;

    // Play state; mutable so that parameter reads can set it up lazily.
    mutable const AnimatorController* stateFor_ = nullptr;  // controller the state below belongs to
    mutable std::vector<ParamValue> params_;
    mutable int state_ = 0;
    mutable float time_ = 0.0f;
    mutable bool fresh_ = true;  // the state was just entered: events at 0 still fire
    mutable std::uint64_t stateSerial_ = 0;

    const AnimatorController* targetsFor_ = nullptr;
    std::vector<TrackTarget> targets_;   // flattened over clips, then tracks
    std::vector<int> clipTrackBase_;     // first entry of each clip in targets_
    std::vector<PersistentCall> calls_;  // receivers of events, flattened
    std::vector<int> eventCallBase_;     // per event (flattened over clips): first call; +1 sentinel
    std::vector<int> clipEventBase_;     // first event of each clip
    int enabledSlot_ = -1;
};

}  // namespace engine
