"""The debug menu: its panel (steppers for theme, scene and level, the two loop switches, the UI
and vibration buttons, a close button), the small corner button that opens it, and its show
and hide animations.

The panel starts hidden; `DebugMenuWindow.Open` (the corner button, the F1 key) shows it. Its
animator runs on real time, as the open menu freezes the game.
"""
from .objects import call, comp, image, text, ui
from .output import write

MENU = "Canvas/DebugMenu"
PANEL_COLOUR = "#263238f2"
BUTTON_COLOUR = "#546e7a"


def write_animations():
    write("animations/DebugMenu.json", {
        "parameters": [{"name": "Visible", "type": "bool", "default": True}],
        "clips": [
            {"name": "Show", "length": 0.2, "tracks": [
                {"path": "", "property": "scale", "keys": [{"t": 0, "v": [0.7, 0.7, 1]}, {"t": 0.15, "v": [1.04, 1.04, 1]},
                                                           {"t": 0.2, "v": [1, 1, 1]}]},
                {"path": "", "property": "alpha", "keys": [{"t": 0, "v": [0]}, {"t": 0.12, "v": [1]}]}],
             "events": [{"time": 0.2, "function": "OnMenuAppeared"}]},
            {"name": "Hide", "length": 0.15, "tracks": [
                {"path": "", "property": "scale", "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 0.15, "v": [0.7, 0.7, 1]}]},
                {"path": "", "property": "alpha", "keys": [{"t": 0, "v": [1]}, {"t": 0.15, "v": [0]}]}],
             "events": [{"time": 0.15, "function": "OnMenuDisappeared"}]}],
        "states": [{"name": "Show", "clip": "Show"}, {"name": "Shown"}, {"name": "Hide", "clip": "Hide"}],
        "defaultState": "Show",
        "transitions": [
            {"from": "Show", "to": "Shown", "exitTime": 1},
            {"from": "Show", "to": "Hide", "conditions": [{"parameter": "Visible", "mode": "ifNot"}]},
            {"from": "Shown", "to": "Hide", "conditions": [{"parameter": "Visible", "mode": "ifNot"}]}]})


def button(name, label, y, operation, x=0, width=620, colour=BUTTON_COLOUR, size=44):
    return ui(name, (0.5, 1), (0.5, 1), pos=(x, y), size=(width, 100),
              components=[image(colour), comp("Button", onClick=[call(MENU, "DebugMenuWindow", operation)])],
              children=[ui("Text", (0, 0), (1, 1), components=[text(label, size)])])


def stepper(name, label, y, loop_operation=None):
    """A row: the label, minus, the shown number, plus, and optionally a loop switch."""
    children = [
        ui("Label", (0.5, 1), (0.5, 1), pos=(-300, y), size=(200, 100), components=[text(label, 44, alignment="MiddleLeft")]),
        button("Minus", "-", y, f"On{name}Minus", x=-110, width=100, size=60),
        ui("Value", (0.5, 1), (0.5, 1), pos=(0, y), size=(110, 100), components=[text("1", 52)]),
        button("Plus", "+", y, f"On{name}Plus", x=110, width=100, size=60),
    ]
    if loop_operation:
        children.append(ui("Loop", (0.5, 1), (0.5, 1), pos=(300, y), size=(180, 90),
                           components=[image(BUTTON_COLOUR),
                                       comp("Toggle", graphic=f"{MENU}/{name}/Loop/Check",
                                            onValueChanged=[call(MENU, "DebugMenuWindow", loop_operation)])],
                           children=[ui("Check", (0, 0), (1, 1), size=(-12, -12), components=[image("#66bb6a")]),
                                     ui("Text", (0, 0), (1, 1), components=[text("Loop", 36)])]))
    return ui(name, (0, 0), (1, 1), children=children)


def panel():
    """The menu, hidden until opened; its object is `Canvas/DebugMenu`."""
    return ui("DebugMenu", (0.5, 0.5), (0.5, 0.5), size=(900, 1260),
              components=[image(PANEL_COLOUR),
                          comp("Animator", controller="animations/DebugMenu.json", updateMode="UnscaledTime"),
                          comp("DebugMenuWindow", _ThemeText=f"{MENU}/Theme/Value", _ThemeLoopToggle=f"{MENU}/Theme/Loop",
                               _SceneText=f"{MENU}/Scene/Value", _LevelText=f"{MENU}/Level/Value",
                               _LevelLoopToggle=f"{MENU}/Level/Loop")],
              children=[
                  ui("Title", (0.5, 1), (0.5, 1), pos=(0, -90), size=(800, 100), components=[text("Debug menu", 60)]),
                  stepper("Theme", "Theme", -250, "OnThemeLoop"),
                  stepper("Scene", "Scene", -400),
                  stepper("Level", "Level", -550, "OnLevelLoop"),
                  button("UIToggle", "Show / hide the HUD", -740, "OnUIToggle"),
                  button("VibrateToggle", "Vibration on / off", -870, "OnVibrateToggle"),
                  ui("NextSky", (0.5, 1), (0.5, 1), pos=(0, -1000), size=(620, 100),
                     components=[image(BUTTON_COLOUR),
                                 comp("Button", onClick=[call("Main Camera", "SkyController", "NextSkybox")])],
                     children=[ui("Text", (0, 0), (1, 1), components=[text("Next sky", 44)])]),
                  button("Close", "Close", -1150, "CloseMenu", width=420, colour="#ef5350", size=52),
              ], active=False)


def corner_button():
    """The small button in the bottom-left corner that opens the menu (the F1 key does too)."""
    return ui("DebugButton", (0, 0), (0, 0), pos=(56, 56), size=(72, 72),
              components=[image("#00000055"), comp("Button", onClick=[call(MENU, "DebugMenuWindow", "Open")])],
              children=[ui("Text", (0, 0), (1, 1), components=[text("...", 36, "#ffffffcc")])])
