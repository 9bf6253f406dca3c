#!/usr/bin/env python3
"""Writes the playable levels: assets/build.json, assets/scenes/*.json, assets/templates/*.json
and assets/animations/*.json.

The files are ordinary scene data that a level designer may edit by hand afterwards; this
script is only the quickest way to lay out two maps with dozens of grass tufts, props and
pedestrians consistently. Re-running it overwrites the generated files.

Layout conventions the game relies on (see the components' layout checks, `arena check`):
- a character: child 0 collider holder (its child 0 the growth effect), child 1 the model with
  five coloured parts, child 2 the badge (flag, name), then the cut model and the progress canvas;
- a prop: child 0 the intact model, child 1 the cut model whose children are the fragments;
- a pedestrian: child 0 the walking figure, children 1 and 2 the run-over form;
- the live board: four rows; the end screen: child 1 the rows, children 2 to 4 the banners.
"""
import json
import math
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))

FREEZE_ROTATION = 112  # the three rotation locks of a rigid body
UI_LAYER = 5
MAP_HALF = 24.0  # the floor spans -24..24 on x and z

PALETTE = ["#e84a5f", "#ff9a3c", "#f9d923", "#36ae7c", "#187498", "#6a4c93", "#ff6fb5", "#3dc1d3",
           "#9ede73", "#c06c84"]


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def obj(name, components=None, children=None, position=None, rotation=None, scale=None, tag=None, layer=None,
        active=None, **extra):
    o = {"name": name}
    if tag is not None:
        o["tag"] = str(tag)
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if position is not None:
        t["position"] = list(position)
    if rotation is not None:
        t["rotation"] = list(rotation)
    if scale is not None:
        t["scale"] = list(scale)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    o.update(extra)
    return o


def comp(kind, **fields):
    c = {"type": kind}
    c.update(fields)
    return c


def mesh_renderer(mesh, colour, **material):
    m = {"color": colour}
    m.update(material)
    return [comp("MeshFilter", mesh=mesh), comp("MeshRenderer", materials=[m])]


def box(size):
    return {"primitive": "box", "size": list(size)}


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return comp("RectTransform", anchorMin=list(anchor_min), anchorMax=list(anchor_max), pivot=list(pivot),
                anchoredPosition=list(pos), sizeDelta=list(size))


def ui(name, anchor_min, anchor_max, pos=(0, 0), size=(0, 0), components=(), children=None, active=None,
       pivot=(0.5, 0.5)):
    return obj(name, [rect(anchor_min, anchor_max, pos, size, pivot)] + list(components), children, layer=UI_LAYER,
               active=active)


def text(value, size=48, colour="#ffffff", alignment="MiddleCenter"):
    return comp("Text", text=value, fontSize=size, color=colour, alignment=alignment)


def image(colour, **fields):
    c = comp("Image", color=colour)
    c.update(fields)
    return c


def call(target, component, operation):
    return {"target": target, "component": component, "operation": operation}


# ---- animations ---------------------------------------------------------------------------

def animations():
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
            {"path": "", "property": "anchoredPosition", "keys": [{"t": 0, "v": [-1200, 300]}, {"t": 0.3, "v": [40, 300]},
                                                                  {"t": 0.4, "v": [0, 300]}, {"t": 1.3, "v": [0, 300]},
                                                                  {"t": 1.6, "v": [1200, 300]}]}],
            "events": [{"time": 1.6, "function": "OnAnimationComplete"}]}],
        "states": [{"name": "Hidden"}, {"name": "Slide", "clip": "Slide"}],
        "transitions": [{"from": "*", "to": "Slide", "conditions": [{"parameter": "AppearFromLeftWithBounce", "mode": "if"}]},
                        {"from": "Slide", "to": "Hidden", "exitTime": 1}]})


# ---- templates ------------------------------------------------------------------------------

def character_template():
    parts = [
        ("Body", {"primitive": "capsule", "radius": 0.5, "height": 1.4, "segments": 16, "rings": 8}, (0, 0.7, 0), None),
        ("Head", {"primitive": "sphere", "radius": 0.32, "segments": 16, "rings": 8}, (0, 1.7, 0), None),
        ("Hat", {"primitive": "cone", "radius": 0.34, "height": 0.4, "segments": 16}, (0, 2.1, 0), None),
        ("ArmLeft", {"primitive": "capsule", "radius": 0.12, "height": 0.8, "segments": 8, "rings": 4}, (-0.62, 0.9, 0),
         (0, 0, 20)),
        ("ArmRight", {"primitive": "capsule", "radius": 0.12, "height": 0.8, "segments": 8, "rings": 4}, (0.62, 0.9, 0),
         (0, 0, -20)),
    ]
    model = obj("Model", children=[obj(n, mesh_renderer(m, "#ffffff", floats={"_Glossiness": 0.4}), position=p,
                                       rotation=r) for n, m, p, r in parts] +
                [obj("Eyes", mesh_renderer(box((0.36, 0.08, 0.05)), "#202020"), position=(0, 1.75, 0.3))])
    holder = obj("Collider", [comp("CapsuleCollider", center=[0, 1, 0], radius=0.5, height=2)], children=[
        obj("GrowthFx", [comp("ParticleSystem", duration=0.6, looping=False, playOnAwake=False,
                              startLifetimeMin=0.4, startLifetimeMax=0.7, startSpeedMin=2, startSpeedMax=4,
                              startSizeMin=0.15, startSizeMax=0.3, startColorMin="#fff59d", startColorMax="#ffffff")],
            position=(0, 0.2, 0))])
    badge = obj("Badge", children=[
        obj("Flag", [comp("SpriteRenderer")], position=(-0.55, 2.9, 0), scale=(0.6, 0.4, 1)),
        obj("Name", [comp("TextMesh", text="", characterSize=0.12, fontSize=48, anchor="MiddleLeft", color="#ffffff")],
            position=(-0.15, 2.9, 0))])
    cut = obj("Cut", fragments={"mesh": {"primitive": "cylinder", "radius": 0.55, "height": 2.2, "segments": 12},
                                "pieces": [6, 3], "name": "Piece", "tag": "104",
                                "components": [comp("MeshFilter", mesh="$fragment"),
                                               comp("MeshRenderer", materials=[{"color": "#d0d0d0"}])]},
              position=(0, 1.1, 0))
    progress = obj("Progress", [comp("Canvas")], children=[
        obj("Fill", [image("#ffffff", imageType="Filled", fillAmount=0)], position=(0, 3.3, 0), scale=(0.01, 0.01, 0.01))])
    write("templates/Character.json", obj(
        "Character", [
            comp("Rigidbody", mass=1, drag=0.5, angularDrag=0.05, constraints=FREEZE_ROTATION),
            comp("CharacterController", _partsRenderers=[
                {"path": "Model/" + n, "component": "MeshRenderer"} for n, *_ in parts]),
            comp("Mover"), comp("Sizer"),
            comp("Destructor", _rigidbody=".", _TrueObject="Model", _FakeObject="Cut", _ProgressCanvas="Progress")],
        [holder, model, badge, cut, progress], tag=100))
    write("templates/Bot.json", {"template": "templates/Character.json", "name": "Bot",
                                 "components": [comp("AI"), comp("Nationalism"), comp("FollowingArrow")]})
    write("templates/Player.json", {"template": "templates/Character.json", "name": "Player",
                                    "components": [comp("CharacterController", _IsPlayer=True, _Name="You",
                                                        _Color="#2f80ed"), comp("PlayerController")]})


def effect_templates():
    write("templates/GrassFx.json", obj("GrassFx", [comp("ParticleSystem", duration=0.5, looping=False, playOnAwake=True,
                                                         startLifetimeMin=0.3, startLifetimeMax=0.6,
                                                         startSpeedMin=1.5, startSpeedMax=3, startSizeMin=0.08,
                                                         startSizeMax=0.18, startColorMin="#7bc950",
                                                         startColorMax="#b5e48c")]))
    write("templates/SparkFx.json", obj("SparkFx", [comp("ParticleSystem", duration=0.3, looping=False, playOnAwake=True,
                                                         startLifetimeMin=0.15, startLifetimeMax=0.3,
                                                         startSpeedMin=3, startSpeedMax=6, startSizeMin=0.05,
                                                         startSizeMax=0.12, startColorMin="#ffd166",
                                                         startColorMax="#ffffff")]))
    write("templates/GrassTuft.json", obj("Grass", [comp("BoxCollider", isTrigger=True, center=[0, 0.4, 0],
                                                         size=[0.8, 0.8, 0.8])] +
                                          mesh_renderer({"primitive": "cone", "radius": 0.3, "height": 0.6,
                                                         "segments": 6}, "#5cb85c"), tag="0"))
    write("templates/Arrow.json", obj("Arrow", [rect((0, 0), (0, 0), size=(64, 64)),
                                                image("#ffffff", sprite="sprites/arrow")], layer=UI_LAYER, active=False))
    write("templates/PointsText.json", obj("PointsText", [rect((0, 0), (0, 0), size=(240, 90))], [
        obj("Label", [rect((0.5, 0.5), (0.5, 0.5), size=(240, 90)), text("+0", 56, "#fff176"),
                      comp("Animator", controller="animations/PointsText.json"),
                      comp("TextPopperWorldCanvasTextDeactivator")], layer=UI_LAYER)], layer=UI_LAYER))
    write("templates/TrajectoryDot.json", obj("Dot", mesh_renderer({"primitive": "sphere", "radius": 0.08,
                                                                    "segments": 8, "rings": 4}, "#ffffff")))


PROPS = [  # code: name, mesh, size of the cut box, colour
    (0, "Bush", (0.9, 0.7, 0.9), "#4caf50"),
    (1, "Crate", (1.0, 1.0, 1.0), "#c8a165"),
    (2, "Bench", (1.8, 0.6, 0.6), "#8d6e63"),
    (3, "Mailbox", (0.6, 1.3, 0.6), "#1e88e5"),
    (4, "Hydrant", (0.7, 1.1, 0.7), "#e53935"),
    (5, "Kiosk", (1.6, 2.0, 1.6), "#fdd835"),
    (6, "Barrel", (0.9, 1.2, 0.9), "#6d4c41"),
    (7, "Car", (3.6, 1.5, 1.8), "#ef5350"),
    (8, "Tree", (1.2, 3.0, 1.2), "#2e7d32"),
    (9, "Van", (4.4, 2.2, 2.0), "#90a4ae"),
    (10, "House", (5.0, 4.0, 5.0), "#ffb74d"),
]


def prop_templates():
    for code, name, size, colour in PROPS:
        sx, sy, sz = size
        pieces = [max(2, round(sx / 0.9)), max(2, round(sy / 0.9)), max(2, round(sz / 0.9))]
        pieces = [min(p, 4) for p in pieces]
        write(f"templates/props/{name}.json", obj(name, [comp("BoxCollider", center=[0, sy / 2, 0], size=[sx, sy, sz]),
                                                         comp("Destructible")], [
            obj("Intact", mesh_renderer(box(size), colour, floats={"_Glossiness": 0.3}), position=(0, sy / 2, 0)),
            obj("Cut", fragments={"mesh": box(size), "pieces": pieces, "name": "Piece", "tag": "104", "jitter": 0.3,
                                  "seed": code + 1,
                                  "components": [comp("MeshFilter", mesh="$fragment"),
                                                 comp("MeshRenderer", materials=[{"color": colour}])]},
                position=(0, sy / 2, 0))], tag=code))


def pedestrian_template():
    write("templates/Pedestrian.json", obj("Pedestrian", [
        comp("CapsuleCollider", isTrigger=True, center=[0, 0.9, 0], radius=0.45, height=1.8), comp("PoorGuy")], [
        obj("Figure", children=[
            obj("Body", mesh_renderer({"primitive": "capsule", "radius": 0.3, "height": 1.2, "segments": 12, "rings": 6},
                                      "#ffcc80"), position=(0, 0.6, 0)),
            obj("Head", mesh_renderer({"primitive": "sphere", "radius": 0.22, "segments": 12, "rings": 6}, "#ffe0b2"),
                position=(0, 1.45, 0))]),
        obj("Flat", mesh_renderer(box((0.7, 0.1, 1.3)), "#ffcc80"), position=(0, 0.05, 0), tag=104, active=False),
        obj("Hat", [comp("Rigidbody", mass=0.2), comp("SphereCollider", radius=0.22)] +
            mesh_renderer({"primitive": "sphere", "radius": 0.22, "segments": 12, "rings": 6}, "#ffe0b2"),
            position=(0.5, 0.3, 0.4), tag=104, active=False)], tag=2))


# ---- the HUD --------------------------------------------------------------------------------

def board_row(name, y, active=True):
    # Right-aligned at x = 0: the board shifts a row left by its total (x = -total / 50).
    return ui(name, (1, 1), (1, 1), pos=(-10, y), size=(380, 64), pivot=(1, 0.5),
              components=[image("#ffffff", color="#ffffff99")],
              children=[ui("Text", (0, 0), (1, 1), components=[text("0pts. - ", 30, "#ffffff", "MiddleLeft")])],
              active=active)


def end_row(i):
    return ui(f"Row{i + 1}", (0.5, 1), (0.5, 1), pos=(0, -240 - i * 110), size=(880, 96),
              components=[image("#455a64cc"),
                          comp("Label", _LabelImg=f"Canvas/EndScreen/Rows/Row{i + 1}", _PositionText=f"Canvas/EndScreen/Rows/Row{i + 1}/Place",
                               _NickText=f"Canvas/EndScreen/Rows/Row{i + 1}/Nick", _StarsText=f"Canvas/EndScreen/Rows/Row{i + 1}/Stars",
                               _KillsText=f"Canvas/EndScreen/Rows/Row{i + 1}/Kills",
                               _LabelHighlight=f"Canvas/EndScreen/Rows/Row{i + 1}/Highlight")],
              children=[ui("Place", (0, 0.5), (0, 0.5), pos=(70, 0), size=(120, 80), components=[text("-", 40)]),
                        ui("Nick", (0, 0.5), (0, 0.5), pos=(380, 0), size=(460, 80),
                           components=[text("", 36, alignment="MiddleLeft")]),
                        ui("Stars", (1, 0.5), (1, 0.5), pos=(-200, 0), size=(100, 80), components=[text("", 36, "#ffd54f")]),
                        ui("Kills", (1, 0.5), (1, 0.5), pos=(-70, 0), size=(100, 80), components=[text("x0", 36)]),
                        ui("Highlight", (0, 0), (1, 1), size=(12, 12), components=[image("#ffffff55")], active=False)])


def hud():
    banner = lambda name, label, colour: ui(name, (0.5, 1), (0.5, 1), pos=(0, -120), size=(900, 140),
                                           components=[image(colour)], children=[
                                               ui("Text", (0, 0), (1, 1), components=[text(label, 72)])], active=False)
    return obj("Canvas", [comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=1),
                          rect((0, 0), (0, 0), size=(1080, 1920), pivot=(0, 0))], [
        ui("KillCounterAndTimer", (0, 0), (1, 1), children=[
            ui("Timer", (0.5, 1), (0.5, 1), pos=(0, -90), size=(220, 110),
               components=[text("30", 84), comp("Animator", controller="animations/Timer.json"),
                           comp("Timer", _CriticalTimer="Canvas/TimerCritical", _time=30, _attentionTime=10,
                                _criticalTime=5, _attentionColor="#ffb300", _criticalColor="#ff1744",
                                _criticalAnimationType="BlinkSoft")]),
            ui("Kills", (0, 1), (0, 1), pos=(140, -90), size=(220, 90),
               components=[image("#00000066")], children=[
                   ui("Count", (0, 0), (1, 1), components=[text("0", 56), comp("KillsCounter")])]),
            ui("Level", (1, 1), (1, 1), pos=(-140, -90), size=(220, 90), children=[
                ui("Number", (0, 0), (1, 1), components=[text("1", 56), comp("LevelCounter")])]),
            ui("Progress", (0.5, 1), (0.5, 1), pos=(0, -190), size=(400, 24),
               components=[image("#ffffff44")], children=[
                   ui("Marker", (0.5, 0.5), (0.5, 0.5), size=(40, 40), components=[image("#ffffff")])]),
        ]),
        ui("TimerCritical", (0.5, 0.5), (0.5, 0.5), pos=(0, 300), size=(400, 300),
           components=[text("", 220, "#ff1744")]),
        ui("LeaderBoard", (0, 0), (1, 1), components=[comp("LeaderBoard", _WhiteText="#ffffff")],
           children=[board_row("Row1", -300), board_row("Row2", -370), board_row("Row3", -440),
                     board_row("Row4", -530, active=False)]),
        ui("Arrows", (0, 0), (0, 0), size=(1080, 1920), pivot=(0, 0)),
        ui("PointsTexts", (0, 0), (0, 0), size=(1080, 1920), pivot=(0, 0), components=[comp("TextPopperWorldCanvas")],
           children=[obj("Pool", [comp("Pool", _Template={"template": "templates/PointsText.json"}, _PoolSize=12,
                                       _UseQuaternionIdentity=True)], layer=UI_LAYER)]),
        ui("Praise", (0.5, 0.5), (0.5, 0.5), pos=(0, 420), size=(800, 160),
           components=[text("Wow!", 96, "#ffeb3b"), comp("TextPopperCanvas", _Text="Canvas/Praise"),
                       comp("Animator", controller="animations/Praise.json"),
                       comp("TextPoppertCanvasDeactivator", _TextParentGO="Canvas/Praise")]),
        ui("InfoBanner", (0.5, 0.5), (0.5, 0.5), pos=(-1200, 300), size=(900, 140),
           components=[image("#7e57c2"), comp("Animator", controller="animations/InfoBanner.json"),
                       comp("InfoScript", _bgColor="#7e57c2")],
           children=[ui("Text", (0, 0), (1, 1), components=[text("", 64)])]),
        ui("EndScreen", (0, 0), (1, 1), components=[image("#263238dd"), comp("FinalLeaderBoard")], children=[
            ui("Title", (0.5, 1), (0.5, 1), pos=(0, -60), size=(900, 80), components=[text("Results", 56)]),
            ui("Rows", (0, 0), (1, 1), children=[end_row(i) for i in range(7)]),
            banner("Win", "You win!", "#43a047"), banner("TimeOut", "Time is up", "#fb8c00"),
            banner("Killed", "You were crushed", "#e53935")], active=False),
        ui("NextButton", (0.5, 0), (0.5, 0), pos=(0, 220), size=(520, 150),
           components=[image("#ffca28"), comp("Button", onClick=[call("Managers", "GameManager", "NextScene")])],
           children=[ui("Text", (0, 0), (1, 1), components=[text("Next", 72, "#3e2723")])], active=False),
        ui("IntroScreen", (0, 0), (1, 1), components=[image("#00000088"), comp("IntroScreen"),
                                                      comp("PointerDownTrigger", onPointerDown=[
                                                          call("Canvas/IntroScreen", "IntroScreen", "OnPointerDown")])],
           children=[ui("Text", (0, 0.5), (1, 0.5), size=(0, 200), components=[text("Tap to start", 96)])],
           active=False),
        ui("LoadingScreen", (0, 0), (1, 1), components=[image("#000000")],
           children=[ui("Text", (0, 0.5), (1, 0.5), size=(0, 200), components=[text("Loading...", 72)])],
           active=False),
    ], layer=UI_LAYER)


# ---- a level --------------------------------------------------------------------------------

def level(index, bots, seed, prop_layout, routes):
    rng = random.Random(seed)
    half = MAP_HALF
    walls = []
    for name, pos, size in [("North", (0, 1, half + 0.5), (2 * half + 2, 2, 1)),
                            ("South", (0, 1, -half - 0.5), (2 * half + 2, 2, 1)),
                            ("East", (half + 0.5, 1, 0), (1, 2, 2 * half)),
                            ("West", (-half - 0.5, 1, 0), (1, 2, 2 * half))]:
        walls.append(obj(name, [comp("BoxCollider", size=list(size))] + mesh_renderer(box(size), "#b0bec5"),
                         position=pos, tag=101))
    floor = obj("Floor", [comp("BoxCollider", size=[2 * half, 1, 2 * half])] +
                mesh_renderer(box((2 * half, 1, 2 * half)), "#8bc34a", floats={"_Glossiness": 0.1}),
                position=(0, -0.5, 0), tag=102)

    occupied = []

    def free_spot(margin, clearance):
        for _ in range(500):
            p = (rng.uniform(-half + margin, half - margin), rng.uniform(-half + margin, half - margin))
            if all(math.hypot(p[0] - q[0], p[1] - q[1]) > clearance + r for q, r in occupied):
                return p
        raise RuntimeError("map too crowded")

    spawns = [(0, -6), (-8, 8), (8, 8), (0, 12)]
    for s in spawns:
        occupied.append((s, 2.5))
    props = []
    for code, count in prop_layout:
        name = PROPS[code][1]
        extent = max(PROPS[code][2][0], PROPS[code][2][2])
        for k in range(count):
            x, z = free_spot(extent + 1.5, extent * 0.7 + 1.0)
            occupied.append(((x, z), extent * 0.7))
            props.append({"template": f"templates/props/{name}.json", "name": f"{name} {k + 1}",
                          "transform": {"position": [round(x, 2), 0, round(z, 2)], "rotation": [0, rng.choice([0, 90, 180, 270]), 0]}})
    grass = []
    for k in range(160):
        x, z = free_spot(1.0, 0.6)
        occupied.append(((x, z), 0.3))
        grass.append({"template": "templates/GrassTuft.json", "name": f"Grass {k + 1}",
                      "transform": {"position": [round(x, 2), 0, round(z, 2)]}})
    pedestrians, ends = [], []
    for k, (start, end) in enumerate(routes):
        pedestrians.append({"template": "templates/Pedestrian.json", "name": f"Pedestrian {k + 1}",
                            "transform": {"position": [start[0], 0, start[1]]},
                            "components": [comp("PoorGuy", _Destination=f"Environment/RouteEnds/End {k + 1}")]})
        ends.append(obj(f"End {k + 1}", position=(end[0], 0, end[1])))
    bot_objects = []
    for k in range(bots):
        angle = 2 * math.pi * k / bots
        radius = half * 0.6
        bot_objects.append({"template": "templates/Bot.json", "name": f"Bot {k + 1}",
                            "transform": {"position": [round(radius * math.cos(angle), 2), 0,
                                                       round(radius * math.sin(angle), 2)]}})

    # The bots live inside the map, so they turn with it; their badges turn back by the
    # round's heading and read the right way round whatever way the map was turned.
    environment = obj("Environment", children=[
        floor, obj("Walls", children=walls), obj("Props", children=props), obj("Grass", children=grass),
        obj("RouteEnds", children=ends), obj("Bots", children=bot_objects, active=False)])
    managers = obj("Managers", [
        comp("GameManager", _Player="Player", _GrassPool="Pools/Grass", _SparkFxPool="Pools/Sparks",
             _Arrow={"template": "templates/Arrow.json"}, _CanvasArrows="Canvas/Arrows", _IntroScreen="Canvas/IntroScreen",
             _NextButton="Canvas/NextButton", _Timer="Canvas/KillCounterAndTimer/Timer",
             _TimerCritical="Canvas/TimerCritical", _KillCounterAndTimer="Canvas/KillCounterAndTimer",
             _SpawnLocations="SpawnPoints", _LoadingScreen="Canvas/LoadingScreen", _Environment="Environment",
             _PoorGuys="Pedestrians", _LeaderBoardGo="Canvas/LeaderBoard", _FinalLeaderBoardGo="Canvas/EndScreen"),
        comp("Preferences", _ScenesAmount=2), comp("Level"),
        comp("EnemyManager", _EnemiesTrans="Environment/Bots", _Colors=PALETTE),
        comp("PlayerInfoPicker", countries=[f"flags/{n}" for n in FLAG_NAMES]),
        comp("TouchDragController", _Player={"path": "Player", "component": "CharacterController"})])
    pools = obj("Pools", children=[
        obj("Grass", [comp("Pool", _Template={"template": "templates/GrassFx.json"}, _PoolSize=10)]),
        obj("Sparks", [comp("Pool", _Template={"template": "templates/SparkFx.json"}, _PoolSize=16)])])
    camera = obj("Main Camera", [comp("Camera", fieldOfView=50),
                                 comp("CameraController", _FollowTarget=True, _Target="Player", _FollowSpeed=7)],
                 position=(0, 17, -13), rotation=(52, 0, 0), tag="MainCamera")
    scene = {"name": f"Level {index}", "objects": [
        managers, camera, environment,
        obj("SpawnPoints", children=[obj(f"Spawn {k + 1}", position=(x, 0, z)) for k, (x, z) in enumerate(spawns)]),
        {"template": "templates/Player.json", "name": "Player", "transform": {"position": [0, 0, 0]}},
        obj("Pedestrians", children=pedestrians),
        pools, hud()]}
    write(f"scenes/Level{index}.json", scene)


FLAG_NAMES = sorted(os.path.splitext(f)[0] for f in os.listdir(os.path.join(ROOT, "flags")) if f.endswith(".png"))


def main():
    animations()
    character_template()
    effect_templates()
    prop_templates()
    pedestrian_template()
    # Each level has every prop code, the cheap ones often, the level-gated ones a few times.
    # Bushes (code 0) and benches (code 2) are worth as much as grass and a pedestrian, three
    # times that for a bot, so there are few of them: a bot must not outgrow the player at once.
    level(0, bots=6, seed=11,
          prop_layout=[(0, 2), (1, 6), (2, 1), (3, 3), (4, 3), (5, 2), (6, 3), (7, 2), (8, 3), (9, 1), (10, 1)],
          routes=[((-18, -18), (-18, 10)), ((18, -16), (4, -16)), ((-6, 18), (16, 18))])
    level(1, bots=10, seed=23,
          prop_layout=[(0, 2), (1, 6), (2, 1), (3, 3), (4, 3), (5, 2), (6, 4), (7, 2), (8, 4), (9, 2), (10, 1)],
          routes=[((-20, -14), (-20, 16)), ((20, -20), (20, 6)), ((-10, 20), (12, 20)), ((-14, -20), (10, -20))])
    write("build.json", {"scenes": ["scenes/Level0.json", "scenes/Level1.json"]})
    print("wrote the build list, 2 scenes and their templates under", ROOT)


if __name__ == "__main__":
    main()
