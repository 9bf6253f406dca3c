#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/AnimatorController.h"

namespace engine {

/// Reads an animation controller from JSON text; `source` (the file name) starts every error.
///
///     {
///       "parameters": [ {"name": "Pump", "type": "trigger"},
///                       {"name": "Visible", "type": "bool", "default": true} ],
///       "clips": [ {"name": "Pump", "length": 0.3, "loop": false,
///                   "tracks": [ {"path": "", "property": "scale",
///                                "keys": [ {"t": 0, "v": [1, 1, 1]}, {"t": 0.15, "v": [1.2, 1.2, 1]},
///                                          {"t": 0.3, "v": [1, 1, 1]} ]} ],
///                   "events": [ {"time": 0.3, "function": "OnAnimationComplete"} ]} ],
///       "states": [ {"name": "Idle"}, {"name": "Pump", "clip": "Pump", "speed": 1} ],
///       "defaultState": "Idle",
///       "transitions": [
///         {"from": "*", "to": "Pump", "conditions": [ {"parameter": "Pump", "mode": "if"} ]},
///         {"from": "Pump", "to": "Idle", "exitTime": 1} ]
///     }
///
/// Parameter types: "trigger", "bool", "float", "int". Properties: "scale", "position",
/// "rotation" (Euler degrees), "anchoredPosition", "color", "alpha". Condition modes: "if",
/// "ifNot", "greater", "less", "equals", "notEqual" with "threshold". "from": "*" is any state.
/// "defaultState" may be left out (the first state).
///
/// Throws AssetLoadError "source: /json/pointer: what is wrong" for malformed JSON, missing or
/// mistyped members, and names of parameters, clips or states that are not declared.
std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view json, std::string_view source);

/// Reads the file at `path` (errors name the path).
std::shared_ptr<AnimatorController> LoadAnimatorController(const std::string& path);

}  // namespace engine
