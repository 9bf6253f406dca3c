"""The score, the reward for a win, the confetti, the turning sky and the gradient backdrop.

- The score: a "$" text with a coin, on the intro and on the end screen (`score_display`).
- The reward: five dollar coins on the win banner that fly into the end screen's score coin;
  their entrance animation records the reward (REWARD) with its first event.
- The confetti: a world object in front of the main camera, shown while the win banner shows;
  bursts to the upper right and left every half second, and a drizzle that restarts itself.
- The backdrop: the main camera's gradient (a second camera draws it first) over a sky that
  turns slowly; the debug menu's "Next sky" switches skies.

The end screen is frozen (time scale 0), so what plays on it runs on real time.
"""
from .objects import comp, image, obj, text, ui
from .output import write

REWARD = 100  # dollars a win adds to the stored score, once
GOLD = "#ffca28"
CONFETTI_COLOURS = [("#ff1744", "#ffea00"), ("#00e676", "#2979ff"), ("#d500f9", "#ff9100")]

# Sky looks: top, horizon, bottom colours; the backdrop gradient laid over the sky (top colour
# mostly clear, so the sky and its clouds show at the top of the view).
SKIES = [
    {"_TopColor": "#3d8bfd", "_HorizonColor": "#cfe8ff", "_BottomColor": "#9ab6c9"},
    {"_TopColor": "#5b4b9a", "_HorizonColor": "#ffb37a", "_BottomColor": "#8a6f7a"},
    {"_TopColor": "#102a5c", "_HorizonColor": "#4f7cac", "_BottomColor": "#2b3d52"},
]
BACKDROPS = [("#8fd3ff40", "#e3f4ffe6"), ("#ffd0a040", "#ffe9d6e6"), ("#6d8fd040", "#c9d6f0e6")]


def write_animations():
    write("animations/Score.json", {
        "parameters": [{"name": "Pump", "type": "trigger"}],
        "clips": [{"name": "Pump", "length": 0.3, "tracks": [
            {"path": "", "property": "scale", "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 0.12, "v": [1.35, 1.35, 1]},
                                                       {"t": 0.3, "v": [1, 1, 1]}]}]}],
        "states": [{"name": "Idle"}, {"name": "Pump", "clip": "Pump"}],
        "transitions": [{"from": "*", "to": "Pump", "conditions": [{"parameter": "Pump", "mode": "if"}]},
                        {"from": "Pump", "to": "Idle", "exitTime": 1}]})
    # The dollars pop in; the first event records the reward, the last starts the flight.
    write("animations/MoneyFx.json", {
        "clips": [{"name": "Enter", "length": 0.35, "tracks": [
            {"path": "", "property": "scale", "keys": [{"t": 0, "v": [0.2, 0.2, 1]}, {"t": 0.25, "v": [1.15, 1.15, 1]},
                                                       {"t": 0.35, "v": [1, 1, 1]}]}],
            "events": [{"time": 0, "function": "Fire", "intParameter": REWARD},
                       {"time": 0.35, "function": "OnAnimationComplete"}]}],
        "states": [{"name": "Enter", "clip": "Enter"}]})


def write_templates():
    # One burst: three cones of two-coloured paper, up and out, falling back; gone once done.
    pieces = [obj(f"Paper {k + 1}", [comp("ParticleSystem", duration=0.1, looping=False, playOnAwake=True,
                                          startLifetimeMin=1.2, startLifetimeMax=1.8, startSpeedMin=4, startSpeedMax=7,
                                          startSizeMin=0.1, startSizeMax=0.18, startColorMode="TwoColors",
                                          startColorMin=a, startColorMax=b, gravityModifier=0.45,
                                          simulationSpace="World", useUnscaledTime=True, rateOverTime=0,
                                          burstTimes=[0], burstCounts=[22], shapeAngle=30, shapeRadius=0.2,
                                          stopAction="Destroy")],
                  rotation=(-70, 0, (k - 1) * 25))
              for k, (a, b) in enumerate(CONFETTI_COLOURS)]
    write("templates/ConfettiBurst.json", obj("ConfettiBurst", children=pieces))


def score_display(name, pos, anchor=(0.5, 0.5), size=64):
    """A coin and the stored score ("$120") that pumps when it changes; the coin is child 0."""
    return ui(name, anchor, anchor, pos=pos, size=(340, 100), children=[
        ui("Coin", (0.5, 0.5), (0.5, 0.5), pos=(-120, 0), size=(80, 80),
           components=[image(GOLD, sprite="sprites/coin")],
           children=[ui("Sign", (0, 0), (1, 1), components=[text("$", 48, "#6d4c00")])]),
        ui("Value", (0.5, 0.5), (0.5, 0.5), pos=(50, 0), size=(240, 100),
           components=[text("$0", size, "#ffffff", "MiddleLeft"), comp("Score", _prefix="$"),
                       comp("Animator", controller="animations/Score.json", updateMode="UnscaledTime")])])


def reward_effect(target):
    """The dollars on the win banner; `target` is the path of the coin they fly to."""
    dollars = [ui(f"Dollar {k + 1}", (0.5, 0.5), (0.5, 0.5), pos=((k - 2) * 130, -40), size=(96, 96),
                  components=[image(GOLD, sprite="sprites/coin"), comp("Dollar")],
                  children=[ui("Sign", (0, 0), (1, 1), components=[text("$", 56, "#6d4c00")])])
               for k in range(5)]
    return ui("Reward", (0.5, 0.5), (0.5, 0.5), size=(700, 120),
              components=[comp("Animator", controller="animations/MoneyFx.json", updateMode="UnscaledTime"),
                          comp("MoneyFxCanvas", _TargetImage=target, _UnscaledTime=True)],
              children=dollars)


def confetti():
    """The world confetti in front of the main camera (its child), hidden until a win shows."""
    drizzle = obj("Drizzle", [comp("ParticleSystem", duration=1.0, looping=False, playOnAwake=True,
                                   startLifetimeMin=2.0, startLifetimeMax=2.5, startSpeedMin=0.3, startSpeedMax=0.8,
                                   startSizeMin=0.08, startSizeMax=0.14, startColorMode="TwoColors",
                                   startColorMin="#ffea00", startColorMax="#ff4081", gravityModifier=0.08,
                                   simulationSpace="World", useUnscaledTime=True, rateOverTime=30, shapeAngle=80,
                                   shapeRadius=3, stopAction="Callback"),
                              comp("ParticlesLooper")],
                  position=(0, 3.2, 0), rotation=(90, 0, 0))
    return obj("Confetti", [comp("Confettist", _ConfettiTemplate={"template": "templates/ConfettiBurst.json"},
                                 _UnscaledTime=True)],
               [drizzle], position=(0, -0.6, 9), active=False)


def backdrop_components(layout):
    """The main camera's turning sky and gradient backdrop (a look chosen by the scene's seed)."""
    look = layout["seed"] % len(SKIES)
    skies = [dict(shader="Skybox/Procedural", colors=SKIES[(look + k) % len(SKIES)], floats={"_Rotation": 0})
             for k in range(len(SKIES))]
    top, bottom = BACKDROPS[look]
    return [comp("SkyController", _rotateSky=True, _rotateSpeed=0.4, _skyboxes=skies),
            comp("GradientBackground", topColor=top, bottomColor=bottom, gradientLayer=7,
                 shader="Unlit/VertexColor Transparent")]
