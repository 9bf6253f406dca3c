/*
 * Feeds broken controller documents to the parser and checks that each error names the file, the
 * place inside it and the problem. Shared fragments supply the valid parts of a document, and each
 * table row adds or leaves out something to cause its error. A separate test covers a path that
 * cannot be opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/AssetLoadError.h"
#include "engine/animation/AnimatorControllerLoader.h"

namespace {

struct BadController {
    // Becomes part of the test's name through the generator at the end of the table, so it must
    // consist of letters, digits or underscores and be unique.
    const char* name;
    const char* json;
    const char* message;  // what the error reads after "ctrl.json: "
};

class ControllerLoaderErrors : public ::testing::TestWithParam<BadController> {};

TEST_P(ControllerLoaderErrors, NameTheFileThePlaceAndTheProblem) {
    const BadController& c = GetParam();
    try {
        engine::ParseAnimatorController(c.json, "ctrl.json");
        // Reached only when the bad document was accepted; without it, a parser that reports
        // nothing would pass.
        FAIL() << "loaded";
    } catch (const engine::AssetLoadError& e) {
        const std::string what = e.what();
        // rfind with position 0 can match only at the start, which makes this a prefix check. The
        // message itself may stand anywhere in the text.
        EXPECT_EQ(what.rfind("ctrl.json: ", 0), 0u) << what;
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
}

// These are macros because only literals join with neighbouring literals at compile time; a
// constant could not be used that way. The state Pop refers to a clip of that name, so a document
// using STATES needs one, unless the missing clip is the error wanted.
#define STATES R"("states": [ {"name": "Idle"}, {"name": "Pop", "clip": "Pop"} ])"
#define CLIPS R"("clips": [ {"name": "Pop", "length": 0.3} ])"
// The order matters: the message for an unknown parameter lists the declared names as Pump, On.
#define PARAMS R"("parameters": [ {"name": "Pump", "type": "trigger"}, {"name": "On", "type": "bool"} ])"

// Places are written as paths with indices from 0, so /states/1/clip is the clip of the second
// state, Pop. An event at 0.5 s fails against a length of 0.3 s, and a trigger cannot be tested
// with ifNot. Keep each row to one error, since a second might be reported first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerLoaderErrors,
    ::testing::Values(
        BadController{"Malformed", R"({"states": [ )", "parse error"},
        BadController{"NoStates", R"({"parameters": []})", "/: missing \"states\""},
        BadController{"UnknownParameter",
                      "{" PARAMS "," CLIPS "," STATES
                      R"(, "transitions": [ {"from": "Idle", "to": "Pop", "conditions": [ {"parameter": "Pmp"} ]} ]})",
                      "/transitions/0/conditions/0/parameter: unknown parameter 'Pmp' (declared: Pump, On)"},
        BadController{"UnknownTargetState",
                      "{" PARAMS "," CLIPS "," STATES
                      R"(, "transitions": [ {"from": "Idle", "to": "Pip", "exitTime": 1} ]})",
                      "/transitions/0/to: unknown state 'Pip'"},
        BadController{"UnknownClip", "{" PARAMS R"(, "clips": [], )" STATES "}", "/states/1/clip: unknown clip 'Pop'"},
        BadController{
            "UnknownProperty",
            R"({"clips": [ {"name": "Pop", "length": 1, "tracks": [ {"property": "size", "keys": [ {"t": 0, "v": 1} ]} ]} ], )" STATES
            "}",
            "/clips/0/tracks/0/property: unknown property 'size'"},
        BadController{
            "WrongValueCount",
            R"({"clips": [ {"name": "Pop", "length": 1, "tracks": [ {"property": "scale", "keys": [ {"t": 0, "v": [1, 1]} ]} ]} ], )" STATES
            "}",
            "/clips/0/tracks/0/keys/0/v: expected 3 numbers"},
        BadController{
            "EventAfterTheEnd",
            R"({"clips": [ {"name": "Pop", "length": 0.3, "events": [ {"time": 0.5, "function": "OnAnimationComplete"} ]} ], )" STATES
            "}",
            "/clips/0/events/0/time: event time outside the clip's length"},
        BadController{
            "ModeDoesNotFitTrigger",
            "{" PARAMS "," CLIPS "," STATES
            R"(, "transitions": [ {"from": "*", "to": "Pop", "conditions": [ {"parameter": "Pump", "mode": "ifNot"} ]} ]})",
            "condition mode does not fit parameter 'Pump'"},
        BadController{"TransitionWithoutCondition",
                      "{" PARAMS "," CLIPS "," STATES R"(, "transitions": [ {"from": "Idle", "to": "Pop"} ]})",
                      "transition 0: needs a condition or an exit time"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ControllerLoader, AMissingFileNamesItsPath) {
    try {
        engine::LoadAnimatorController("no/such/controller.json");
        FAIL() << "loaded";
    } catch (const engine::AssetLoadError& e) {
        // A file that cannot be read raises the same error type as bad content, and the text
        // begins with the path exactly as it was passed in.
        EXPECT_EQ(std::string(e.what()).rfind("no/such/controller.json: ", 0), 0u) << e.what();
    }
}

}  // namespace
