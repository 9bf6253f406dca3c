"""The animation controllers of the HUD (timer, points texts, praise, info banner)."""
from . import skeleton
from .output import write


def write_animations():
    # A pedestrian's walk: bones of its skeleton swing, looping while it walks.
    write("animations/Walk.json", {
        "clips": [{"name": "Walk", "length": 0.8, "loop": True, "tracks": skeleton.walk_clip_tracks()}],
        "states": [{"name": "Walk", "clip": "Walk"}]})
    write("animations/Timer.json", {
        "parameters": [{"name": "AppearanceWithPump", "type": "trigger"}, {"name": "Pulsate", "type": "bool"},
                       {"name": "BlinkSoft", "type": "bool"}, {"name": "BlinkHard", "type": "bool"}],
        "clips": [
            {"name": "Appear", "length": 0.4, "tracks": [
                {"path": "", "property": "alpha", "keys": [{"t": 0, "v": [0]}, {"t": 0.2, "v": [1]}]},
                {"path": "", "property": "scale", "keys": [{"t": 0, "v": [0.6, 0.6, 1]}, {"t": 0.25, "v": [1.2, 1.2, 1]},
                                                           {"t": 0.4, "v": [1, 1, 1]}]}]},
            {"name": "Pulsate", "length": 0.5, "loop": True, "tracks": [
                {"path": "", "property": "scale", "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 0.25, "v": [1.25, 1.25, 1]},
                                                           {"t": 0.5, "v": [1, 1, 1]}]}]},
            {"name": "BlinkSoft", "length": 0.6, "loop": True, "tracks": [
                {"path": "", "property": "alpha", "keys": [{"t": 0, "v": [1]}, {"t": 0.3, "v": [0.35]}, {"t": 0.6, "v": [1]}]}]},
            {"name": "BlinkHard", "length": 0.4, "loop": True, "tracks": [
                {"path": "", "property": "alpha", "keys": [{"t": 0, "v": [1]}, {"t": 0.19, "v": [1]}, {"t": 0.2, "v": [0]},
                                                           {"t": 0.4, "v": [0]}]}]}],
        "states": [{"name": "Idle"}, {"name": "Appear", "clip": "Appear"}, {"name": "Pulsate", "clip": "Pulsate"},
                   {"name": "BlinkSoft", "clip": "BlinkSoft"}, {"name": "BlinkHard", "clip": "BlinkHard"}],
        "transitions": [
            {"from": "*", "to": "Appear", "conditions": [{"parameter": "AppearanceWithPump", "mode": "if"}]},
            {"from": "Appear", "to": "Idle", "exitTime": 1},
            {"from": "Idle", "to": "Pulsate", "conditions": [{"parameter": "Pulsate", "mode": "if"}]},
            {"from": "Idle", "to": "BlinkSoft", "conditions": [{"parameter": "BlinkSoft", "mode": "if"}]},
            {"from": "Idle", "to": "BlinkHard", "conditions": [{"parameter": "BlinkHard", "mode": "if"}]},
            {"from": "Pulsate", "to": "Idle", "conditions": [{"parameter": "Pulsate", "mode": "ifNot"}]},
            {"from": "BlinkSoft", "to": "Idle", "conditions": [{"parameter": "BlinkSoft", "mode": "ifNot"}]},
            {"from": "BlinkHard", "to": "Idle", "conditions": [{"parameter": "BlinkHard", "mode": "ifNot"}]}]})
    # The "+N" text rises, pops and fades, then tells its deactivator (on the animated object).
    write("animations/PointsText.json", {
        "clips": [{"name": "Pop", "length": 0.8, "tracks": [
            {"path": "", "property": "scale", "keys": [{"t": 0, "v": [0.4, 0.4, 1]}, {"t": 0.15, "v": [1.3, 1.3, 1]},
                                                       {"t": 0.3, "v": [1, 1, 1]}]},
            {"path": "", "property": "anchoredPosition", "keys": [{"t": 0, "v": [0, 0]}, {"t": 0.8, "v": [0, 120]}]},
            {"path": "", "property": "alpha", "keys": [{"t": 0, "v": [1]}, {"t": 0.55, "v": [1]}, {"t": 0.8, "v": [0]}]}],
            "events": [{"time": 0.8, "function": "OnAnimationComplete"}]}],
        "states": [{"name": "Pop", "clip": "Pop"}]})
    write("animations/Praise.json", {
        "clips": [{"name": "Show", "length": 1.2, "tracks": [
            {"path": "", "property": "scale", "keys": [{"t": 0, "v": [0.2, 0.2, 1]}, {"t": 0.25, "v": [1.2, 1.2, 1]},
                                                       {"t": 0.4, "v": [1, 1, 1]}]},
            {"path": "", "property": "alpha", "keys": [{"t": 0, "v": [1]}, {"t": 0.9, "v": [1]}, {"t": 1.2, "v": [0]}]}],
            "events": [{"time": 1.2, "function": "OnAnimationComplete"}]}],
        "states": [{"name": "Show", "clip": "Show"}]})
    write("animations/InfoBanner.json", {
        "parameters": [{"name": "AppearFromLeftWithBounce", "type": "trigger"}],
        "clips": [{"name": "Slide", "length": 1.6, "tracks": [
            # From beyond the left edge of the widest screen to beyond the right one (the
            # canvas is 1920 high, so a 21:9 landscape screen is about 4500 wide).
            {"path": "", "property": "anchoredPosition", "keys": [{"t": 0, "v": [-3000, -520]}, {"t": 0.3, "v": [40, -520]},
                                                                  {"t": 0.4, "v": [0, -520]}, {"t": 1.3, "v": [0, -520]},
                                                                  {"t": 1.6, "v": [3000, -520]}]}],
            "events": [{"time": 1.6, "function": "OnAnimationComplete"}]}],
        "states": [{"name": "Hidden"}, {"name": "Slide", "clip": "Slide"}],
        "transitions": [{"from": "*", "to": "Slide", "conditions": [{"parameter": "AppearFromLeftWithBounce", "mode": "if"}]},
                        {"from": "Slide", "to": "Hidden", "exitTime": 1}]})
