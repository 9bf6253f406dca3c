#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What a track of a clip drives on its target object.
enum class AnimatedProperty {
    LocalScale,        ///< Transform local scale (3 values)
    LocalPosition,     ///< Transform local position (3 values)
    LocalEulerAngles,  ///< Transform local rotation as Euler degrees (3 values)
    AnchoredPosition,  ///< RectTransform anchored position (2 values)
    Color,             ///< tint of the UI graphic, sprite renderer or 3D text (4 values)
    Alpha,             ///< alpha of that tint only (1 value)
};

/// Number of floats a key of `property` carries.
int ValueCount(AnimatedProperty property);

struct AnimationKey {
    float time = 0.0f;  ///< seconds from the clip's start
    std::array<float, 4> value{};
};

/// One animated property of one object: the animator's own ("" path) or a descendant, named
/// by a path of child names ("Panel/Title"). Values between keys are interpolated linearly
/// and held before the first and after the last key.
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalScale;
    std::vector<AnimationKey> keys;  ///< ascending time

    std::array<float, 4> Sample(float time) const;
};

/// A call to an operation by name when playback passes `time` (the clip's end: time = length).
/// Every component on the animator's object that offers the operation receives it.
struct AnimationEvent {
    float time = 0.0f;
    std::string function;
    int intParameter = 0;  ///< passed to an operation that takes an int
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;  ///< seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  ///< ascending time, each within 0..length
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int id = 0;  ///< Animator::StringToHash(name)
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode {
    If,        ///< trigger set, or bool true
    IfNot,     ///< bool false
    Greater,   ///< float or int above the threshold
    Less,      ///< float or int below the threshold
    Equals,    ///< int equal to the threshold
    NotEqual,  ///< int not equal to the threshold
};

struct AnimatorCondition {
    int parameter = 0;  ///< index into AnimatorController::parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;  ///< Animator::StringToHash(name)
    int clip = -1;     ///< index into AnimatorController::clips; -1 plays nothing
    float speed = 1.0f;
};

/// A switch from one state (or from any state, `from` = kAnyState) to another, taken when all
/// its conditions hold and, with an exit time, once the source state's normalised time has
/// reached it. Triggers its conditions use are consumed when it is taken.
struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  ///< normalised: 1 = the end of the source clip
    /// Only for any-state transitions: whether it may restart the state it is already in.
    bool canTransitionToSelf = false;
};

/// The state machine an Animator plays: parameters, clips, states and transitions. Shared
/// read-only by every animator that uses it.
struct AnimatorController {
    std::string name;  ///< where it came from (the file), for messages
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    /// Index of the parameter with that id, or -1.
    int FindParameter(int id) const;
    int FindState(std::string_view stateName) const;
    int FindStateByHash(int nameHash) const;
    /// Empty when the indices, times and condition kinds fit together, else what is wrong.
    std::string Validate() const;
};

}  // namespace engine
