// SDL events to engine touches: synthetic SDL events fed frame by frame through the input
// system, on a window of 540 x 960 points drawn at 1080 x 1920 pixels (a high-density
// display, so point-to-pixel scaling and the y flip both show). No window is opened.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "platform/SdlInput.h"

namespace {

using engine::Input;
using engine::TouchPhase;

// Stands for a real touch screen. It must differ from SDL_MOUSE_TOUCHID, which marks fingers SDL
// makes from the mouse.
constexpr SDL_TouchID kScreen = 7;
constexpr SDL_FingerID kFingerA = 1234567890123LL;  // SDL's ids are large; ours start at 0
constexpr SDL_FingerID kFingerB = 42;
constexpr SDL_FingerID kFingerC = 9;

// SDL gives finger positions as fractions of the window, 0 to 1 with y growing downward, so (0.25,
// 0.75) lands on pixel (270, 480) counted from the bottom left.
SDL_Event Finger(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// Positions are whole window points, not pixels. The default which of 0 stands for a real mouse;
// SDL_TOUCH_MOUSEID marks a click SDL made from a touch.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// The state is the mask of buttons held during the move: SDL_BUTTON_LMASK makes it a drag and 0 a
// hover.
SDL_Event Motion(int x, int y, Uint32 state, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.state = state;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// Position is in pixels with y growing upward. The half point aims at the middle of a mouse point:
// (100, 200) gives x = 100.5 * 2 = 201 and y = 1920 - 200.5 * 2 = 1519.
struct ExpectedTouch {
    int id;
    TouchPhase phase;
    float x;
    float y;
};
// One step of a case: the events are handled in order, then one snapshot is taken and compared.
// With no events, a touch that is down must show as Stationary and one that ended must be gone.
struct Frame {
    std::vector<SDL_Event> events;
    // Not sorted by id: when finger C takes over the free id 0, it is listed after finger B, which
    // still holds id 1.
    std::vector<ExpectedTouch> touches;  // in the snapshot's order
    bool rightButtonDown = false;
};
// The frames of a case share one input object, so each frame starts from the fingers and buttons
// the earlier ones left down.
struct Case {
    const char* name;
    std::vector<Frame> frames;
};
// GoogleTest finds this by argument lookup and prints the case's name in failures instead of its
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Mouse point (x, y) -> pixel ((x + 0.5) * 2, 1920 - (y + 0.5) * 2); finger (u, v) -> (1080 u, 1920 (1 - v)).
const Case kCases[] = {
    {"LeftButtonIsOneFinger",
     {{{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200)}, {{0, TouchPhase::Began, 201, 1519}}},
      {{Motion(110, 200, SDL_BUTTON_LMASK)}, {{0, TouchPhase::Moved, 221, 1519}}},
      {{}, {{0, TouchPhase::Stationary, 221, 1519}}},
      {{Motion(130, 250, 0)}, {{0, TouchPhase::Stationary, 221, 1519}}},  // hover: no drag without the button
      {{Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 210)}, {{0, TouchPhase::Ended, 241, 1499}}},
      {{}, {}}}},
    {"MouseEventsMadeFromTouchesAreIgnored",
     {{{Finger(SDL_FINGERDOWN, kScreen, kFingerA, 0.25f, 0.75f),
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 135, 720, SDL_TOUCH_MOUSEID)},
       {{0, TouchPhase::Began, 270, 480}}},
      {{Finger(SDL_FINGERMOTION, kScreen, kFingerA, 0.5f, 0.5f), Motion(270, 480, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID)},
       {{0, TouchPhase::Moved, 540, 960}}},
      {{Finger(SDL_FINGERUP, kScreen, kFingerA, 0.5f, 0.5f),
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 270, 480, SDL_TOUCH_MOUSEID)},
       {{0, TouchPhase::Ended, 540, 960}}},
      {{}, {}}}},
    {"FingersGetTheLowestFreeIdAndTheMouseWaitsForThem",
     {{{Finger(SDL_FINGERDOWN, kScreen, kFingerA, 0.1f, 0.9f), Finger(SDL_FINGERDOWN, kScreen, kFingerB, 0.9f, 0.1f)},
       {{0, TouchPhase::Began, 108, 192}, {1, TouchPhase::Began, 972, 1728}}},
      {{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10)},  // a finger is down: no mouse finger
       {{0, TouchPhase::Stationary, 108, 192}, {1, TouchPhase::Stationary, 972, 1728}}},
      {{Finger(SDL_FINGERUP, kScreen, kFingerA, 0.1f, 0.9f)},
       {{0, TouchPhase::Ended, 108, 192}, {1, TouchPhase::Stationary, 972, 1728}}},
      {{Finger(SDL_FINGERDOWN, kScreen, kFingerC, 0.5f, 0.5f)},
       {{1, TouchPhase::Stationary, 972, 1728}, {0, TouchPhase::Began, 540, 960}}}}},
    {"FingerEventsMadeFromTheMouseAreIgnored",
     {{{Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0)},
       {{0, TouchPhase::Began, 1, 1919}}},
      {{Finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f)}, {{0, TouchPhase::Stationary, 1, 1919}}}}},
    {"RightButtonIsAMouseButtonNotATouch",
     {{{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 200)}, {}, true},
      {{Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 100, 200)}, {}, false}}},
    {"LosingFocusCancelsWhatIsDown",
     {{{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 959), Finger(SDL_FINGERDOWN, kScreen, kFingerB, 0.0f, 0.0f)},
       {{0, TouchPhase::Began, 1, 1}, {1, TouchPhase::Began, 0, 1920}}},
      {{Window(SDL_WINDOWEVENT_FOCUS_LOST)}, {{0, TouchPhase::Canceled, 1, 1}, {1, TouchPhase::Canceled, 0, 1920}}},
      {{Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 959)}, {}}}},
};

// An empty fixture whose only job is to carry the Case parameter.
class SdlInputFrames : public ::testing::TestWithParam<Case> {};

// Plays a case through the real path: SDL events go into SdlInput, InputSystem takes them over at
// the snapshot, and the static Input calls read the result. Both objects are new for each case, so
// no finger leaks into the next.
TEST_P(SdlInputFrames, SnapshotsFollowTheEvents) {
    platform::SdlInput input;
    // Window size in points, then drawable size in pixels, which makes a scale of 2 both ways. It
    // has to be set before the first event, since the expected positions depend on it.
    input.SetViewSize(540, 960, 1080, 1920);
    engine::InputSystem system;
    // The system gets only a pointer to the input. The input is declared first and so is destroyed
    // last, which keeps the pointer valid as long as the system lives.
    system.SetSource(&input);
    const Case& c = GetParam();
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const Frame& frame = c.frames[f];
        // Order within a frame matters. A mouse press before a finger gives two touches, as in the
        // focus case, while a press when a finger is already down gives none.
        for (const SDL_Event& e : frame.events) input.HandleEvent(e);
        system.TakeSnapshot();
        // An ASSERT rather than an EXPECT, because with a wrong count the loop below could ask for
        // a touch that does not exist.
        ASSERT_EQ(Input::touchCount(), static_cast<int>(frame.touches.size()));
        for (std::size_t i = 0; i < frame.touches.size(); ++i) {
            const engine::Touch& t = Input::GetTouch(static_cast<int>(i));
            const ExpectedTouch& want = frame.touches[i];
            EXPECT_EQ(t.fingerId, want.id) << "touch " << i;
            EXPECT_EQ(t.phase, want.phase) << "touch " << i;
            EXPECT_FLOAT_EQ(t.position.x, want.x) << "touch " << i;
            EXPECT_FLOAT_EQ(t.position.y, want.y) << "touch " << i;
        }
        // Button 1 is the right button here. It is checked in every frame, so it must also stay up
        // in the cases that never press it.
        EXPECT_EQ(Input::GetMouseButton(1), frame.rightButtonDown);
        // A left click is one finger, never also mouse button 0 (one UI press, not two).
        EXPECT_FALSE(Input::GetMouseButton(0));
    }
}

// GoogleTest builds the test names from these strings, so each case name must be unique and made
// of letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Table, SdlInputFrames, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// Three different events must set the quit request, and a plain key or a resize must not.
TEST(SdlInput, ClosingTheWindowQuitOrEscapeAskToQuitAndOtherKeysDoNot) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    // Copied from the space key so that only the key symbol differs between the key that quits and
    // the one that does not.
    SDL_Event escape = key;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_Event quit{};
    quit.type = SDL_QUIT;

    for (const SDL_Event& e : {escape, quit, Window(SDL_WINDOWEVENT_CLOSE)}) {
        // A new input for each event, so a request made by one cannot pass the check for the next.
        platform::SdlInput input;
        // The harmless events go first, while the flag is still clear; after a quit event they
        // could prove nothing.
        input.HandleEvent(key);
        input.HandleEvent(Window(SDL_WINDOWEVENT_RESIZED));
        EXPECT_FALSE(input.quitRequested());
        input.HandleEvent(e);
        EXPECT_TRUE(input.quitRequested()) << "event type " << e.type;
    }
}

}  // namespace

namespace {

// A nonzero repeat marks the extra key-down events that arrive while a key is held, which must not
// count as new presses.
SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}
// The value runs from -32768 to 32767, and y grows downward, opposite to the stick the game reads.
SDL_Event Axis(SDL_JoystickID pad, Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}
// The pad id says which controller sent the event, so a later removal can be matched to what that
// controller held.
SDL_Event PadButton(Uint32 type, SDL_JoystickID pad, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = pad;
    e.cbutton.button = button;
    return e;
}
// A pad pulled out sends no button-up or centering event in these cases, so this event alone must
// clear its stick and its D-pad.
SDL_Event PadRemoved(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}

// After each frame's events: the stick, and whether Submit and DebugMenu were pressed.
struct StickFrame {
    // Keys and axes keep their state between frames. A frame lists only what changes, and its
    // expected stick includes whatever is still held.
    std::vector<SDL_Event> events;
    // Points right and up, with a length of at most 1.
    core::Vec2 stick;
    // True only in the frame of the press: a key still held in the next frame must read false
    // again.
    bool submit = false;
    bool menu = false;
};
// As with the touch cases, one input object lives through all the frames, so their order matters.
struct StickCase {
    const char* name;
    std::vector<StickFrame> frames;
};
// Names the case in failure messages, as for the touch cases.
void PrintTo(const StickCase& c, std::ostream* os) { *os << c.name; }

// One over the square root of two: a diagonal of length 1 has this much on each axis. Up and left
// together give (-kD, kD), not (-1, 1).
constexpr float kD = 0.70710678f;
// The largest positive axis value. The negative side reaches one further, to -32768, and the last
// controller frame uses both ends and still expects an even diagonal. By the same scale 5000 and
// -3000 are about 0.15 and -0.09, a length near 0.18 and so under the dead zone of 0.2.
constexpr Sint16 kFull = 32767;
// Held as Uint8, the type of the event's axis field, so the table can pass them on without a
// conversion.
constexpr Uint8 kX = SDL_CONTROLLER_AXIS_LEFTX;
constexpr Uint8 kY = SDL_CONTROLLER_AXIS_LEFTY;
// Half the range past the 0.2 dead zone: (0.6 - 0.2) / 0.8 = 0.5 strength.
constexpr Sint16 kSixTenths = 19660;

const StickCase kStickCases[] = {
    {"ArrowsAndWasdPointTheirWayAtFullStrength",
     {{{Key(SDL_KEYDOWN, SDLK_RIGHT)}, {1, 0}},
      {{Key(SDL_KEYUP, SDLK_RIGHT), Key(SDL_KEYDOWN, SDLK_a)}, {-1, 0}},
      {{Key(SDL_KEYDOWN, SDLK_w)}, {-kD, kD}},  // diagonals are full strength too, as a long diagonal drag
      {{Key(SDL_KEYUP, SDLK_a), Key(SDL_KEYDOWN, SDLK_DOWN), Key(SDL_KEYUP, SDLK_w)}, {0, -1}},
      {{Key(SDL_KEYDOWN, SDLK_d)}, {kD, -kD}},
      {{Key(SDL_KEYUP, SDLK_DOWN), Key(SDL_KEYUP, SDLK_d)}, {0, 0}}}},
    {"OppositeKeysCancelAndTheSameDirectionTwiceHoldsUntilBothGo",
     {{{Key(SDL_KEYDOWN, SDLK_LEFT), Key(SDL_KEYDOWN, SDLK_RIGHT)}, {0, 0}},
      {{Key(SDL_KEYUP, SDLK_RIGHT), Key(SDL_KEYDOWN, SDLK_a)}, {-1, 0}},
      {{Key(SDL_KEYUP, SDLK_LEFT)}, {-1, 0}},
      {{Key(SDL_KEYUP, SDLK_a)}, {0, 0}}}},
    {"LosingFocusLetsGoOfTheKeys",
     {{{Key(SDL_KEYDOWN, SDLK_UP)}, {0, 1}}, {{Window(SDL_WINDOWEVENT_FOCUS_LOST)}, {0, 0}}}},
    {"TheControllerStickHasADeadZoneAndWinsOverKeys",
     {{{Axis(3, kX, 5000), Axis(3, kY, -3000)}, {0, 0}},  // inside the dead zone: at rest
      {{Axis(3, kX, kSixTenths), Axis(3, kY, 0)}, {0.5f, 0}},
      {{Axis(3, kX, 0), Axis(3, kY, -kFull)}, {0, 1}},  // the stick's y grows downward
      {{Key(SDL_KEYDOWN, SDLK_LEFT)}, {0, 1}},
      {{Axis(3, kY, 0)}, {-1, 0}},  // the stick at rest: the keys steer
      {{Key(SDL_KEYUP, SDLK_LEFT), Axis(3, kX, -32768), Axis(3, kY, 32767)}, {-kD, -kD}}}},
    {"AnUnpluggedControllerLetsGo",
     {{{Axis(5, kY, kFull), PadButton(SDL_CONTROLLERBUTTONDOWN, 5, SDL_CONTROLLER_BUTTON_DPAD_LEFT)}, {0, -1}},
      {{PadRemoved(5)}, {0, 0}}}},
    {"TheDpadSteersLikeArrows",
     {{{PadButton(SDL_CONTROLLERBUTTONDOWN, 2, SDL_CONTROLLER_BUTTON_DPAD_UP)}, {0, 1}},
      {{PadButton(SDL_CONTROLLERBUTTONUP, 2, SDL_CONTROLLER_BUTTON_DPAD_UP)}, {0, 0}}}},
    {"SpaceEnterAndAPressSubmitOnceAndF1AndStartTheMenu",
     {{{Key(SDL_KEYDOWN, SDLK_SPACE)}, {0, 0}, true},
      {{Key(SDL_KEYDOWN, SDLK_SPACE, 1)}, {0, 0}, false},  // a held key's repeats press nothing
      {{Key(SDL_KEYDOWN, SDLK_RETURN)}, {0, 0}, true},
      {{PadButton(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_A)}, {0, 0}, true},
      {{PadButton(SDL_CONTROLLERBUTTONUP, 1, SDL_CONTROLLER_BUTTON_A)}, {0, 0}, false},
      {{Key(SDL_KEYDOWN, SDLK_F1)}, {0, 0}, false, true},
      {{PadButton(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_START)}, {0, 0}, false, true},
      {{Key(SDL_KEYDOWN, SDLK_m)}, {0, 0}}}},
};

// Carries the StickCase parameter; a separate fixture because the table has a different type.
class SdlInputStick : public ::testing::TestWithParam<StickCase> {};

// Plays the stick table the same way as the touch test. No view size is set, since keys and
// controllers have no position to scale.
TEST_P(SdlInputStick, KeysAndControllersMakeTheStickAndTheButtons) {
    platform::SdlInput input;
    engine::InputSystem system;
    system.SetSource(&input);
    const StickCase& c = GetParam();
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        // All of a frame's events are handled before the snapshot, so left and right pressed
        // together are seen only as the canceled sum (0, 0), never as a short push to the left.
        for (const SDL_Event& e : c.frames[f].events) input.HandleEvent(e);
        system.TakeSnapshot();
        // A tolerance is needed because 19660 is slightly under 0.6 of the range, so the strength
        // comes out just short of 0.5, and kD is rounded as well.
        EXPECT_NEAR(Input::stick().x, c.frames[f].stick.x, 1e-4f);
        EXPECT_NEAR(Input::stick().y, c.frames[f].stick.y, 1e-4f);
        // Checked in every frame, so steering keys and the D-pad must not submit or open the menu
        // either.
        EXPECT_EQ(Input::GetButtonDown(engine::InputButton::Submit), c.frames[f].submit);
        EXPECT_EQ(Input::GetButtonDown(engine::InputButton::DebugMenu), c.frames[f].menu);
        // Steering must reach the game only as a stick, never as a made-up finger as well.
        EXPECT_EQ(Input::touchCount(), 0);
    }
    // None of the keys and buttons in the table may ask to quit, nor may losing the focus or
    // unplugging a controller.
    EXPECT_FALSE(input.quitRequested());
}

INSTANTIATE_TEST_SUITE_P(Table, SdlInputStick, ::testing::ValuesIn(kStickCases),
                         [](const ::testing::TestParamInfo<StickCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

}  // namespace

namespace {

// Focus changes are news for a single snapshot, not a lasting state, so each one is read once and
// then gone.
TEST(SdlInput, TheWindowLosingAndRegainingTheFocusReachesTheGameOnceEach) {
    platform::SdlInput input;
    engine::InputSystem system;
    system.SetSource(&input);
    input.HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    system.TakeSnapshot();
    EXPECT_TRUE(Input::focusLost());
    EXPECT_FALSE(Input::focusGained());
    // Taken with no event in between: the loss must have cleared by itself, without waiting for
    // the focus to return.
    system.TakeSnapshot();
    EXPECT_FALSE(Input::focusLost());
    input.HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    system.TakeSnapshot();
    EXPECT_TRUE(Input::focusGained());
    // The return must not bring the earlier loss back, or the game would see both in one frame.
    EXPECT_FALSE(Input::focusLost());
}

}  // namespace
